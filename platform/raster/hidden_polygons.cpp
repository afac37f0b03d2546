#include "platform/raster/hidden_polygons.h"

#include <cmath>

namespace raster {

Rect PixelBounds(const Point* points, int count, std::int64_t reach) {
    std::int64_t minX = points[0].x;
    std::int64_t maxX = points[0].x;
    std::int64_t minY = points[0].y;
    std::int64_t maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min<std::int64_t>(minX, points[i].x);
        maxX = std::max<std::int64_t>(maxX, points[i].x);
        minY = std::min<std::int64_t>(minY, points[i].y);
        maxY = std::max<std::int64_t>(maxY, points[i].y);
    }
    return PixelBounds(minX, minY, maxX, maxY, reach);
}

OpenRows RowsOpenTo(const Point* p, double radius, const Rect& bounds, const SpanWriter& out) {
    struct Edge {
        double top;  // y of the upper end
        double bottom;
        double x;  // x of the upper end
        double dx;
        double perY;  // 1 / (bottom - top), or 0 for a level edge
    };
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        Point a = p[i];
        Point b = p[i == 2 ? 0 : i + 1];
        if (a.y > b.y) std::swap(a, b);
        const double dy = static_cast<double>(std::int64_t{b.y} - a.y);
        edges[i] = {static_cast<double>(a.y), static_cast<double>(b.y), static_cast<double>(a.x),
                    static_cast<double>(std::int64_t{b.x} - a.x), dy > 0 ? 1.0 / dy : 0.0};
    }
    OpenRows open{0, 0};
    const int left = std::max(bounds.left, out.Left());
    const int right = std::min(bounds.right, out.Right());
    if (left >= right) {
        return open;
    }
    // Whether row y has a free pixel that the triangle can touch.
    auto openAt = [&](int y) {
        // A row whose pixels within the bounds are all taken has none for the triangle.
        if (out.RowClaimed(y, left, right)) return false;
        const double top = y + 0.5 - radius;
        const double bottom = y + 0.5 + radius;
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const Edge& e : edges) {
            if (e.bottom < top || e.top > bottom) continue;
            const double from = e.top >= top ? 0.0 : (top - e.top) * e.perY;
            const double to = e.bottom <= bottom ? 1.0 : (bottom - e.top) * e.perY;
            const double x0 = e.x + from * e.dx;
            const double x1 = e.x + to * e.dx;
            lo = std::min({lo, x0, x1});
            hi = std::max({hi, x0, x1});
        }
        // Columns x with x + 1/2 in [lo - radius, hi + radius]; none where the strip misses.
        // Both lie within a few pixels of the triangle's corners, well inside the 64-bit range,
        // where truncating and stepping by one rounds without a call.
        if (lo > hi) return false;
        const double from = lo - radius - 0.5;
        const double to = hi + radius - 0.5;
        const auto fromTruncated = static_cast<std::int64_t>(from);
        const auto toTruncated = static_cast<std::int64_t>(to);
        const std::int64_t first =
            fromTruncated + (from > static_cast<double>(fromTruncated) ? 1 : 0);
        const std::int64_t last = toTruncated - (to < static_cast<double>(toTruncated) ? 1 : 0);
        return !out.RowClaimed(y, first, last + 1);
    };
    const int firstRow = std::max(bounds.top, out.RowBegin());
    const int endRow = std::min(bounds.bottom, out.RowEnd());
    // The first open row from the top, passing over the rows whose cells are all marked full,
    // and then the last from the bottom: the rows between are drawn whether or not they are
    // open, and a closed one takes nothing from the triangle.
    const bool none = out.Occlusion().AllUnmarkedRows(
        firstRow, endRow, static_cast<std::size_t>(left) >> OcclusionMap::kCellShift,
        static_cast<std::size_t>(right - 1) >> OcclusionMap::kCellShift, [&](int y) {
            if (!openAt(y)) return true;
            open = {y, y + 1};
            return false;
        });
    if (none) {
        return open;
    }
    for (int y = endRow - 1; y > open.first; --y) {
        if (openAt(y)) {
            open.end = y + 1;
            break;
        }
    }
    return open;
}

}  // namespace raster
