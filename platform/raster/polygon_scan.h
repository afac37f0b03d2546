// Draws one polygon, row by row, into the rows a SpanWriter owns: the closed outline with the
// pen and the inside, by the odd-even rule, with the brush. The outline is written first, since
// the writer keeps the first colour a pixel gets and the outline lies over the inside.
//
// A pixel belongs to a shape when its centre does, decided as QPainter decides it without
// antialiasing. Each edge crosses a row's centre line where QPainter's scan converter puts it:
// ends taken to 1/64 pixel, the crossing stepped in 16.16 fixed point, for coordinates within
// +-16384; beyond that the crossing is exact, a centre on a left boundary counting as outside
// and one on a right boundary as inside. A pen of width w >= 2 covers the points within w/2 of
// the outline: straight sides found as above, round joins as exact circles (QPainter flattens
// its arcs, so a pixel there may differ). Widths up to 1 draw the one-pixel outline laid out by
// PlanHairline; a polygon shrunk to a single point has no outline.
//
// What a row receives depends only on the polygon and the row, never on which rows the writer
// owns, so bands drawn by different threads fit together exactly. Work is bounded by the rows
// and columns the writer can touch, whatever the coordinates.
//
// Not shared: each band's drawing has a scanner of its own, whose scratch it alone uses.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/span_writer.h"
#include "platform/raster/disk_rows.h"
#include "platform/raster/hairline_plan.h"
#include "platform/raster/raster_types.h"

namespace raster {

class PolygonScanner {
public:
    // count >= 2.
    void Draw(const Point* points, int count, const Pen& pen, const Brush& brush, SpanWriter& out);

    // An edge of the inside, from its upper to its lower end: where it crosses the centre line
    // of each row it spans, as the first pixel column right of the crossing, stepped exactly.
    struct FillEdge {
        std::int64_t top;  // rows [top, bottom)
        std::int64_t bottom;
        std::int64_t xTop;
        std::int64_t dx;
        std::int64_t dy;
        std::int64_t column;  // the crossing at the current row
        std::int64_t rest;    // remainder in [0, den)
        std::int64_t columnStep;
        std::int64_t restStep;
        std::int64_t den;
        bool fixed;  // stepped in 16.16 like QPainter's scan converter instead of exactly
    };
    // A side of a wide pen's slab as QPainter's scan converter sees it: ends snapped to 1/64
    // pixel, crossings stepped in 16.16 fixed point. Valid for coordinates it can hold.
    struct FixedLine {
        std::int64_t firstRow;  // rows [firstRow, lastRow]
        std::int64_t lastRow;
        std::int64_t start;  // 16.16 crossing at the centre of row 0, before the slope
        std::int64_t slope;
        std::int64_t topFixed;  // the upper end's y in 26.6
        std::int64_t run;       // lower end minus upper end, in 26.6
        std::int64_t rise;
    };
    // The part of a wide pen swept along one edge, without its round ends. Left uninitialised
    // on construction; MakeSlab sets what each kind reads.
    struct Slab {
        Slab() {}
        FixedLine leftSide;
        FixedLine rightSide;
        bool fixedSides;
        double x0;
        double y0;
        double slope;   // dx / dy: the centre line's x per row
        double half;    // half the slab's width along a row
        double across;  // -dy / dx: the start line's x per row
        double length;  // len^2 / dx: from the start line to the end line along a row
        double lo;      // the x or y range of an axis-parallel slab
        double hi;
        int kind;
        std::int64_t firstRow;
        std::int64_t lastRow;
        // Rows [middleFirst, middleLast] are cut by the two fixed sides alone.
        std::int64_t middleFirst;
        std::int64_t middleLast;
    };
    // A wide pen's round end or join at a corner.
    struct Disk {
        double cx;
        double cy;
        double radius;
        std::int64_t firstRow;
        std::int64_t lastRow;
    };

private:
    void FillTriangle(const Point* points, std::uint32_t color, SpanWriter& out);
    void FillGeneral(const Point* points, int count, std::uint32_t color, SpanWriter& out);
    void StrokeWide(const Point* points, int count, int width, std::uint32_t color,
                    SpanWriter& out);
    void StrokeHairline(const Point* points, int count, std::uint32_t color, SpanWriter& out);

    // Scratch reused from polygon to polygon.
    std::vector<FillEdge> edges_;
    std::vector<std::size_t> order_;
    std::vector<std::size_t> active_;
    std::vector<std::int64_t> crossings_;
    std::vector<Slab> slabs_;
    std::vector<Disk> disks_;
    std::vector<Point> corners_;  // the disks' centres, drawn from diskRows_ when they fit it
    DiskRows diskRows_;
    std::vector<HairRun> hairRuns_;
};

}  // namespace raster
