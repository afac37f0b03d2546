// Lays out a polygon's closed one-pixel outline the way QPainter's cosmetic stroker does, so
// thin outlines drawn here and by QPainter agree pixel for pixel.
//
// Each edge becomes one run with a pixel at every step along its major axis; the minor axis is
// stepped in 16.16 fixed point from the edge's ends taken to 1/64 pixel. Where two edges meet,
// a pixel both would draw is drawn once, a gap left between them is filled, and an edge that
// turns back along the same axis is lengthened by half a pixel at that end. Edges are first cut
// to the surface plus a pixel of margin, so the layout depends on the surface size but not on
// the clip. The layout of a polygon is a pure function of its points and the surface size.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/raster_types.h"

namespace raster {

struct HairRun {
    bool alongX;        // the major axis: one pixel per column when true, per row otherwise
    std::int64_t from;  // major coordinates [from, to)
    std::int64_t to;
    std::int64_t minor;  // 16.16 minor coordinate at `from`
    std::int64_t step;   // and its change per step
};

// Replaces runs with the outline of the closed polygon (count >= 2).
void PlanHairline(const Point* points, int count, int surfaceWidth, int surfaceHeight,
                  std::vector<HairRun>& runs);

}  // namespace raster
