#include "platform/raster/polygon_batch.h"

#include <algorithm>
#include <limits>
#include <new>

#include "parallel/worker_pool.h"
#include "platform/raster/clip_spans.h"
#include "platform/raster/polygon_scan.h"

namespace raster {
namespace {

int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

bool SameStyle(const Pen& p, const Brush& b, const Pen& q, const Brush& c) {
    return p.width == q.width && p.color == q.color && p.visible == q.visible &&
           b.color == c.color && b.visible == c.visible;
}

// More bands than this only add hand-over time for a surface of a window's size.
constexpr int kMaxBands = 64;

// Half a wide pen's width, and a pixel more for rounding: how far beyond its corners a polygon
// may touch pixels.
std::int64_t PenReach(const Pen& pen) {
    return pen.visible && pen.width > 1 ? pen.width / 2 + 2 : 1;
}

// Every pixel a polygon can touch, outline included: [left, right) x [top, bottom).
[[gnu::always_inline]] inline Rect PixelBounds(std::int64_t minX, std::int64_t minY,
                                               std::int64_t maxX, std::int64_t maxY,
                                               std::int64_t reach) {
    return Rect{ClampToInt(minX - reach), ClampToInt(minY - reach), ClampToInt(maxX + reach + 1),
                ClampToInt(maxY + reach + 1)};
}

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

// The same for a triangle, without a loop: most of a crowded paint's polygons are hidden
// triangles, and this is all the drawing they cost.
[[gnu::always_inline]] inline Rect TriangleBounds(const Point* p, std::int64_t reach) {
    return PixelBounds(std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                       std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].y, p[1].y, p[2].y}),
                       reach);
}

}  // namespace

bool PolygonBatch::Add(const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count < 2 ||
        static_cast<std::size_t>(count) > kMaxPoints - points_.size()) {
        return false;
    }
    const std::size_t styles = styles_.size();
    // Out of memory is out of room: the batch stays as it was, to be drawn and cleared.
    if ((styles_.empty() || !SameStyle(styles_.back().pen, styles_.back().brush, pen, brush)) &&
        !styles_.PushBack({pen, brush})) {
        return false;
    }
    const auto style = static_cast<std::uint32_t>(styles_.size() - 1);
    const std::size_t runs = runs_.size();
    if (count != 3 || runs_.empty() || runs_.back().triangles == 0 || runs_.back().style != style) {
        const bool triangle = count == 3;
        if (!runs_.PushBack({static_cast<std::uint32_t>(points_.size()),
                             triangle ? 0u : static_cast<std::uint32_t>(count), style,
                             triangle ? 1u : 0u})) {
            styles_.Shrink(styles);
            return false;
        }
    }
    if (!points_.Append(points, static_cast<std::size_t>(count))) {
        runs_.Shrink(runs);
        styles_.Shrink(styles);
        return false;
    }
    if (count == 3) ++runs_.back().count;
    ++polygons_;
    return true;
}

void PolygonBatch::Reserve(std::size_t points) {
    // Only a head start: without it the batch grows as polygons come.
    points_.Reserve(std::min(points, kMaxPoints));
}

void PolygonBatch::Render(const Surface& surface, int bandCount) const {
    const Rect whole{0, 0, surface.width, surface.height};
    Render(surface, &whole, 1, bandCount);
}

void PolygonBatch::Render(const Surface& surface, const Rect* clip, int clipCount,
                          int bandCount) const {
    if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0 || clip == nullptr ||
        clipCount <= 0 || runs_.empty()) {
        return;
    }
    ClipBands bands;
    bands.Build(clip, clipCount, surface.width, surface.height);
    if (bands.IsEmpty()) {
        return;
    }
    const int top = bands.Bounds().top;
    const int rows = bands.Bounds().bottom - top;
    const int parts = std::clamp(bandCount, 1, std::min(kMaxBands, rows));

    auto drawRows = [&](int part) {
        SpanWriter out(surface, bands, top + static_cast<int>(std::int64_t{rows} * part / parts),
                       top + static_cast<int>(std::int64_t{rows} * (part + 1) / parts));
        PolygonScanner scanner;
        // Last to first, each pixel kept by the first polygon to reach it: the one drawn last.
        for (std::size_t r = runs_.size(); r-- > 0 && !out.Full();) {
            const Run& run = runs_[r];
            const Style& s = styles_[run.style];
            const std::int64_t reach = PenReach(s.pen);
            const Point* points = points_.data() + run.first;
            if (run.triangles == 0) {
                const int count = static_cast<int>(run.count);
                const Rect b = PixelBounds(points, count, reach);
                if (!out.Claimed(b.left, b.top, b.right, b.bottom)) {
                    scanner.Draw(points, count, s.pen, s.brush, out);
                }
                continue;
            }
            // The rows a triangle may reach, widened by the pen, against the writer's rows first:
            // with several bands most triangles end there.
            const std::int64_t rowBegin = std::int64_t{out.RowBegin()} - reach;
            const std::int64_t rowLast = std::int64_t{out.RowEnd()} + reach;
            for (std::size_t t = run.count; t-- > 0 && !out.Full();) {
                const Point* corners = points + 3 * t;
                if (std::max({corners[0].y, corners[1].y, corners[2].y}) < rowBegin ||
                    std::min({corners[0].y, corners[1].y, corners[2].y}) >= rowLast) {
                    continue;
                }
                const Rect b = TriangleBounds(corners, reach);
                if (!out.Claimed(b.left, b.top, b.right, b.bottom)) {
                    scanner.Draw(corners, 3, s.pen, s.brush, out);
                }
            }
        }
    };
    // Rows whose drawing runs out of memory stay as they were; nothing leaves a worker.
    auto drawRowsOrSkip = [&](int part) noexcept {
        try {
            drawRows(part);
        } catch (const std::bad_alloc&) {}
    };
    if (parts == 1) {
        drawRowsOrSkip(0);
        return;
    }
    parallel::SharedWorkerPool().Run(parts, drawRowsOrSkip);
}

void PolygonBatch::Clear() {
    points_.Clear();
    runs_.Clear();
    styles_.Clear();
    polygons_ = 0;
}

}  // namespace raster
