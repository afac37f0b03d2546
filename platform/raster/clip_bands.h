// Where a paint may write: the union of its clip rectangles, cut to the surface, kept as
// horizontal bands of sorted disjoint x-intervals so each span is cut with a few compares.
//
// Shared between threads only to be read: built on one thread before a drawing is shared out,
// then read by every band of it, unchanged until that drawing has ended.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/raster_types.h"

namespace raster {

class ClipBands {
public:
    struct Interval {
        int left;
        int right;
    };
    struct Band {
        int top;
        int bottom;
        std::uint32_t first;  // index of the band's first interval
        std::uint32_t count;
    };

    // Overlapping or touching rectangles are merged; empty ones are ignored.
    void Build(const Rect* rects, int count, int width, int height);

    bool IsEmpty() const { return bands_.empty(); }
    const std::vector<Band>& Bands() const { return bands_; }
    const Interval* IntervalsOf(const Band& band) const { return intervals_.data() + band.first; }
    // The smallest rectangle holding the whole clip; meaningless when it is empty.
    const Rect& Bounds() const { return bounds_; }

private:
    std::vector<Band> bands_;
    std::vector<Interval> intervals_;
    Rect bounds_{0, 0, 0, 0};
};

}  // namespace raster
