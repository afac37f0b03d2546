// Whether a polygon drawn under those drawn after it can still show: the culling that lets a
// crowded paint, drawn from the last polygon to the first, pass over its hidden polygons for
// little. The tests run from the cheapest to the dearest: for a triangle the occlusion map's
// runs of full cells (for another polygon its marks of full cells), the claimed pixels of the
// polygon's bounds row by row, and for a triangle the pixels near enough to it to take its
// colour.
//
// Not shared: each test reads the span writer of the one thread drawing its rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/raster/fixed_point.h"
#include "platform/raster/occlusion_map.h"
#include "platform/raster/polygon_scan.h"
#include "platform/raster/raster_types.h"
#include "platform/raster/span_writer.h"

namespace raster {

// v held within the range of int.
inline int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Half a wide pen's width, and a pixel more for rounding: how far beyond its corners a polygon
// may touch pixels.
inline std::int64_t PenReach(const Pen& pen) {
    return pen.visible && pen.width > 1 ? pen.width / 2 + 2 : 1;
}

// Every pixel a polygon can touch, outline included: [left, right) x [top, bottom).
[[gnu::always_inline]] inline Rect PixelBounds(std::int64_t minX, std::int64_t minY,
                                               std::int64_t maxX, std::int64_t maxY,
                                               std::int64_t reach) {
    return Rect{ClampToInt(minX - reach), ClampToInt(minY - reach), ClampToInt(maxX + reach + 1),
                ClampToInt(maxY + reach + 1)};
}

// The same for a polygon of `count` corners.
Rect PixelBounds(const Point* points, int count, std::int64_t reach);

// What TouchRadius allows for the scan converter's rounding, in pixels, each a margin over what
// the rounding can move a crossing rather than that bound itself. An edge's ends move by up to
// 1/64 pixel as they are rounded to 26.6; four times that is allowed.
inline constexpr double kEndRoundingSlack = 4.0 / fixed::k26Dot6One;
// A crossing stepped row by row in 16.16 drifts by up to one unit, 1/65536 pixel, a row; twice
// that is allowed for each row stepped.
inline constexpr double kSteppingSlackPerRow = 2.0 / fixed::k16Dot16One;
// A hairline's pixels are taken to keep within this of the triangle: a pixel more than its
// bounds reach.
inline constexpr double kHairlineTouchRadius = 2.5;

// How far from the triangle, in x and in y, the centre of a pixel it touches may lie: within
// half a wide pen's width of the outline, or inside for the fill, give or take the scan
// converter's rounding over the rows it steps (the triangle's, the pen's above and below it,
// and one more each side). `height` is the triangle's, from its top corner to its bottom one.
inline double TouchRadius(const Pen& pen, std::int64_t height) {
    if (pen.visible && pen.width <= 1) return kHairlineTouchRadius;
    const double radius = pen.visible ? pen.width / 2.0 : 0.0;
    const double rows = static_cast<double>(height) + 2 * radius + 2;
    return radius + kEndRoundingSlack + rows * kSteppingSlackPerRow;
}

// The rows [first, end) of the writer from the first in which the triangle may still find a
// free pixel to the last, asked row by row of the pixels it can touch: those whose centre lies
// within `radius` of one point of the triangle in x and in y at once. For the triangles at the
// edge of what a crowded paint has covered, that is far fewer pixels than their bounds hold,
// whose corners reach out to pixels no polygon will claim, and often only a row or two. The
// rows between those two are not asked. Empty when there are none.
struct OpenRows {
    int first;
    int end;
};
OpenRows RowsOpenTo(const Point* p, double radius, const Rect& bounds, const SpanWriter& out);

// Draws the polygon unless every pixel it can reach is taken; true when it drew.
[[gnu::always_inline]] inline bool DrawUnlessHidden(const Point* points, int count, const Pen& pen,
                                                    const Brush& brush, std::int64_t reach,
                                                    PolygonScanner& scanner, SpanWriter& out) {
    if (count != 3) {
        const Rect b = PixelBounds(points, count, reach);
        if (out.Claimed(b.left, b.top, b.right, b.bottom)) {
            return false;
        }
        scanner.Draw(points, count, pen, brush, out);
        return true;
    }
    // Most triangles of a crowded paint end inside the runs of full cells, asked of bounds left
    // unclamped, and most others at the claimed pixels of their rows.
    const std::int64_t minX = std::min({points[0].x, points[1].x, points[2].x});
    const std::int64_t minY = std::min({points[0].y, points[1].y, points[2].y});
    const std::int64_t maxX = std::max({points[0].x, points[1].x, points[2].x});
    const std::int64_t maxY = std::max({points[0].y, points[1].y, points[2].y});
    const OcclusionMap& occlusion = out.Occlusion();
    if (occlusion.RunsCover(minX - reach, minY - reach, maxX + reach + 1, maxY + reach + 1)) {
        return false;
    }
    // The runs answer only bounds of a few groups of rows; a taller triangle is asked of the
    // marks of full cells, which a large covered area answers far sooner than its rows.
    if (maxY - minY + 2 * reach + 1 > OcclusionMap::kRunRowsAnswered &&
        occlusion.MarkedFull(minX - reach, minY - reach, maxX + reach + 1, maxY + reach + 1)) {
        return false;
    }
    // The rows above the first with a free pixel in the bounds have none for the triangle.
    Rect b = PixelBounds(minX, minY, maxX, maxY, reach);
    b.top = out.FirstOpenRow(b.left, b.top, b.right, b.bottom);
    if (b.top >= b.bottom || b.top >= out.RowEnd()) {
        return false;
    }
    const OpenRows open = RowsOpenTo(points, TouchRadius(pen, maxY - minY), b, out);
    if (open.first == open.end) {
        return false;
    }
    // The rows left out would take nothing from it.
    out.OpenOnly(open.first, open.end);
    scanner.Draw(points, count, pen, brush, out);
    out.OpenAll();
    return true;
}

}  // namespace raster
