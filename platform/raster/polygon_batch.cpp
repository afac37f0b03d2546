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

// A record names its first point in 32 bits.
constexpr std::size_t kMaxPoints = std::numeric_limits<std::uint32_t>::max();

// Every pixel a polygon can touch, outline included: [left, right) x [top, bottom).
Rect PixelBounds(const Point* points, int count, const Pen& pen) {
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
    // Half a wide pen's width, and a pixel more for rounding, on every side.
    const std::int64_t reach = pen.visible && pen.width > 1 ? pen.width / 2 + 2 : 1;
    return Rect{ClampToInt(minX - reach), ClampToInt(minY - reach), ClampToInt(maxX + reach + 1),
                ClampToInt(maxY + reach + 1)};
}

}  // namespace

bool PolygonBatch::Add(const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (points == nullptr || count < 2 ||
        static_cast<std::size_t>(count) > kMaxPoints - points_.size()) {
        return false;
    }
    const std::size_t styles = styles_.size();
    const std::size_t records = records_.size();
    const std::size_t pointCount = points_.size();
    try {
        if (styles_.empty() || !SameStyle(styles_.back().pen, styles_.back().brush, pen, brush)) {
            styles_.push_back({pen, brush});
        }
        records_.push_back({static_cast<std::uint32_t>(points_.size()),
                            static_cast<std::uint32_t>(count),
                            static_cast<std::uint32_t>(styles_.size() - 1)});
        points_.insert(points_.end(), points, points + count);
    } catch (const std::bad_alloc&) {
        // Out of memory is out of room: the batch stays as it was, to be drawn and cleared.
        styles_.resize(styles);
        records_.resize(records);
        points_.resize(pointCount);
        return false;
    }
    return true;
}

void PolygonBatch::Reserve(std::size_t polygons, std::size_t points) {
    // Only a head start: without it the batch grows as polygons come.
    try {
        records_.reserve(polygons);
        points_.reserve(std::min(points, kMaxPoints));
    } catch (const std::bad_alloc&) {}
}

void PolygonBatch::Render(const Surface& surface, int bandCount) const {
    const Rect whole{0, 0, surface.width, surface.height};
    Render(surface, &whole, 1, bandCount);
}

void PolygonBatch::Render(const Surface& surface, const Rect* clip, int clipCount,
                          int bandCount) const {
    if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0 || clip == nullptr ||
        clipCount <= 0 || records_.empty()) {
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
        for (auto r = records_.rbegin(); r != records_.rend() && !out.Full(); ++r) {
            const Point* points = points_.data() + r->first;
            const int count = static_cast<int>(r->count);
            const Style& s = styles_[r->style];
            const Rect bounds = PixelBounds(points, count, s.pen);
            if (!out.Claimed(bounds.left, bounds.top, bounds.right, bounds.bottom)) {
                scanner.Draw(points, count, s.pen, s.brush, out);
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
    points_.clear();
    records_.clear();
    styles_.clear();
}

}  // namespace raster
