// The polygons of one paint, recorded in order and then drawn into a surface at once, the way
// the platform's Polygon draws them: the inside filled with the brush by the odd-even rule, then
// the closed outline drawn over it with the pen, without antialiasing; a later polygon covers
// an earlier one. Pixels match QPainter's drawPolygon into a QImage with Qt::OddEvenFill, a solid
// brush and a solid pen with round caps and joins, antialiasing off; a pixel may differ on the
// round joins of wide pens and where corners lie beyond +-16384 (see polygon_scan.h).
//
// Any polygon of two or more points is drawn: any winding, repeated corners, collinear or
// coincident points, coordinates anywhere in the 32-bit range, any pen width; nothing is left to
// a slower path. Colours are surface pixels (0xFFRRGGBB), Point has POINT's layout. Time grows
// with the rows and columns inside the clip that a polygon reaches, never with how far outside
// it lies. Render may split the rows into bands drawn by the process's worker pool; each band
// gets every polygon within its own rows, so the picture is exactly the one a single band
// draws. Polygons are drawn from the last to the first, each pixel written once, by the first
// to reach it; a polygon whose bounds hold no pixel still free is passed over, and so is a
// triangle whose pixels within reach of its pen are all taken, so hidden polygons of a crowded
// paint cost little.
//
// Usage per paint: Add each polygon; then Render once, or ListBands once and RenderBand for
// each band (side by side on several threads); then Clear. Nothing here allocates per pixel or
// throws on its own.
//
// Shared between threads: one thread records (Add, AddTriangle, Reserve, Clear), and no other
// touches the batch meanwhile. AddTriangle's points bypass the cache and reach other threads
// only after PublishPoints on the recording thread: Render and ListBands call it, and a caller
// that hands the batch to other threads itself calls it first. A recorded batch is only read:
// Render's bands and ListBands' parts run on the worker pool, each band writing only its own
// rows of the surface and of `drawn`, each part only its own stretch of each band's list and
// its own counts, and the pool's Run returning is where they meet. RenderBand may run for
// different bands at once on any threads, up to the next Add, ListBands or Clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/memory/growable_buffer.h"
#include "platform/raster/raster_types.h"

namespace raster {

class ClipBands;
class Coverage;
class SpanWriter;

class PolygonBatch {
public:
    // Records the polygon with copies of its points, pen and brush. False, recording nothing,
    // for a null array or fewer than two points (the platform's Polygon fails on those too),
    // and when the batch cannot hold more points or get memory for them (Render and Clear it,
    // then add again).
    bool Add(const Point* points, int count, const Pen& pen, const Brush& brush);
    // The same as Add(points, 3, pen, brush) with the pen and brush of the polygon added last,
    // quicker when that one was a triangle too; false, recording nothing, in an empty batch.
    bool AddTriangle(const Point* points) {
        // Nearly every call finds room without growing: that way makes no call, so a caller
        // that inlines it need not save its registers for it.
        if (!runs_.empty() && runs_.back().triangles != 0 && points_.size() <= kMaxPoints - 3 &&
            points_.capacity() - points_.size() >= 3) {
            Point* const room = points_.Extend(3);
            StreamPoint(room, points[0]);
            StreamPoint(room + 1, points[1]);
            StreamPoint(room + 2, points[2]);
            ++runs_.back().count;
            ++polygons_;
            return true;
        }
        return [this](const Point* corners) __attribute__((noinline, cold)) {
            if (runs_.empty()) return false;
            // Room grown here leaves the quick way above to record the triangle.
            if (runs_.back().triangles != 0 && points_.size() <= kMaxPoints - 3 &&
                points_.Reserve(points_.size() + 3)) {
                return AddTriangle(corners);
            }
            const Style style = styles_[runs_.back().style];
            return Add(corners, 3, style.pen, style.brush);
        }
        (points);
    }
    // Makes the points AddTriangle wrote visible to other threads: call on the recording
    // thread before another thread reads the batch. Render and ListBands call it themselves.
    static void PublishPoints() {
#if defined(__SSE2__)
        _mm_sfence();
#endif
    }
    // Room for so many points, so a large batch grows without being copied.
    void Reserve(std::size_t points);
    // Where the room for points lies, to be brought in by GrowableBuffer::FaultIn while
    // polygons are added on another thread: fresh room then costs the recording no faults.
    platform::GrowableBuffer<Point>::Room PointRoom() const { return points_.Storage(); }

    // Draws every recorded polygon, writing only inside the union of the clip rectangles
    // (clipCount == 0 writes nothing). bands <= 1 draws on the calling thread alone; more are
    // shared out over the worker pool (at most 64, at most one per row). With `drawn`, a
    // coverage of the surface's size, the pixels written are marked there.
    void Render(const Surface& surface, const Rect* clip, int clipCount, int bandCount,
                Coverage* drawn = nullptr) const;

    // Lists, for each band b of rows [edges[b], edges[b + 1]) (1 <= bands <= 64, edges rising),
    // the polygons that may reach it, sharing the work over the worker pool, so that RenderBand
    // looks at a band's own polygons alone instead of passing over all the others. False,
    // listing nothing, when memory for the lists runs out. The lists hold until Clear.
    bool ListBands(const int* edges, int bands);
    // What Render draws in the rows of band `band` of the last ListBands, on the calling thread
    // (slower for a batch added to since); nothing for a band not listed. With `drawn`, the
    // pixels written in those rows are marked there.
    void RenderBand(const Surface& surface, const Rect* clip, int clipCount, int band,
                    Coverage* drawn = nullptr) const;

    // Calls visit(points, count, pen) for the polygons numbered 0, step, 2 * step, ... in the
    // order they were added: a sample of the batch's work that costs little however large it is.
    template <typename Visit>
    void VisitEvery(std::size_t step, Visit&& visit) const;

    void Clear();
    std::size_t Size() const { return polygons_; }
    // The points it has room for without growing.
    std::size_t Capacity() const { return points_.capacity(); }

private:
    // A batch's points are many megabytes, written once and read by the pool's threads: a
    // triangle's points go past the cache to memory, so the recording thread neither waits to
    // read in each line it then overwrites whole nor pushes out what the drawing threads read.
    static void StreamPoint(Point* to, const Point& point) {
#if defined(__SSE2__)
        const std::uint64_t bits = static_cast<std::uint32_t>(point.x) |
                                   std::uint64_t{static_cast<std::uint32_t>(point.y)} << 32;
        _mm_stream_si64(reinterpret_cast<long long*>(to), static_cast<long long>(bits));
#else
        *to = point;
#endif
    }

    // A run names its first point in 32 bits.
    static constexpr std::size_t kMaxPoints = 0xFFFFFFFFu;

    struct Style {
        Pen pen;
        Brush brush;
    };
    // Consecutive triangles of one style share a run, so that a triangle costs only its
    // points; any other polygon has a run of its own.
    struct Run {
        std::uint32_t first;  // its first point
        std::uint32_t count;  // triangles, or the polygon's points
        std::uint32_t style;
        std::uint32_t triangles;  // 1 for a run of triangles
    };

    // Draws into the rows [rowBegin, rowEnd) of the clip: every polygon, or with band >= 0 the
    // ones listed for that band; marks what it wrote in `drawn`, if given.
    void DrawRows(const Surface& surface, const ClipBands& clip, int rowBegin, int rowEnd, int band,
                  Coverage* drawn) const;
    void DrawInto(SpanWriter& out, int band) const;

    platform::GrowableBuffer<Point> points_;
    platform::GrowableBuffer<Run> runs_;
    platform::GrowableBuffer<Style> styles_;
    std::size_t polygons_ = 0;

    // The last ListBands: each band's list is in parts, one per task that wrote it, each part
    // the first points of its polygons in the order added. Band b, part p starts at
    // listed_[b * listedFor_ + listedFor_ * p / listedParts_] and holds
    // listedCounts_[b * listedParts_ + p].
    platform::GrowableBuffer<std::uint32_t> listed_;
    std::vector<std::uint32_t> listedCounts_;
    std::vector<int> listedEdges_;
    std::size_t listedFor_ = 0;  // the polygons there were
    int listedParts_ = 0;
    int listedBands_ = 0;
};

template <typename Visit>
void PolygonBatch::VisitEvery(std::size_t step, Visit&& visit) const {
    if (step == 0) step = 1;
    std::size_t skip = 0;  // polygons to pass over before the next one visited
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const Run& run = runs_[r];
        const Pen& pen = styles_[run.style].pen;
        const std::size_t polygons = run.triangles != 0 ? run.count : 1;
        std::size_t i = skip;
        for (; i < polygons; i += step) {
            if (run.triangles != 0) {
                visit(points_.data() + run.first + 3 * i, 3, pen);
            } else {
                visit(points_.data() + run.first, static_cast<int>(run.count), pen);
            }
        }
        skip = i - polygons;
    }
}

}  // namespace raster
