// The polygons of one paint, recorded in order and then drawn into a surface at once, the way
// the platform's Polygon draws them: the inside filled with the brush by the odd-even rule, then
// the closed outline drawn over it with the pen, without antialiasing; a later polygon covers
// an earlier one. Pixels match QPainter's drawPolygon into a QImage with Qt::OddEvenFill, a solid
// brush and a solid pen with round caps and joins, antialiasing off; a pixel may differ on the
// round joins of wide pens and where corners lie beyond +-16384 (see polygon_scan.h).
//
// Any polygon of two or more points is drawn: any winding, repeated corners, collinear or
// coincident points, coordinates anywhere in the 32-bit range, any pen width; nothing is left to
// a slower path. Colours are surface pixels (0xFFRRGGBB), Point has POINT's layout. Time grows with
// the rows and columns inside the clip that a polygon reaches, never with how far outside it
// lies. Render may split the rows into bands drawn by the process's worker pool; each band gets
// every polygon within its own rows, so the picture is exactly the one a single band draws. Polygons are drawn from the
// last to the first, each pixel written once, by the first to reach it; a polygon whose bounds
// hold no pixel still free is passed over, so hidden polygons of a crowded paint cost little.
//
// Usage per paint: Add each polygon, Render once, Clear. Nothing here allocates per pixel or
// throws on its own; the batch is not shared between threads while it is being filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/raster_types.h"

namespace raster {

class PolygonBatch {
public:
    // Records the polygon with copies of its points, pen and brush. False, recording nothing,
    // for a null array or fewer than two points (the platform's Polygon fails on those too),
    // and when the batch cannot hold more points or get memory for them (Render and Clear it,
    // then add again).
    bool Add(const Point* points, int count, const Pen& pen, const Brush& brush);
    // Room for so many polygons and points, so a large batch grows without being copied.
    void Reserve(std::size_t polygons, std::size_t points);

    // Draws every recorded polygon into the whole surface, in bandCount bands of rows.
    void Render(const Surface& surface, int bandCount) const;
    // Draws every recorded polygon, writing only inside the union of the clip rectangles
    // (clipCount == 0 writes nothing). bands <= 1 draws on the calling thread alone; more are
    // shared out over the worker pool (at most 64, at most one per row).
    void Render(const Surface& surface, const Rect* clip, int clipCount, int bandCount) const;

    void Clear();
    std::size_t Size() const { return records_.size(); }

private:
    struct Style {
        Pen pen;
        Brush brush;
    };
    // Kept small, as a paint may hold a million: the bounds are worked out again where drawn.
    struct Record {
        std::uint32_t first;
        std::uint32_t count;
        std::uint32_t style;
    };

    std::vector<Point> points_;
    std::vector<Record> records_;
    std::vector<Style> styles_;
};

}  // namespace raster
