// Where a paint may write: the union of its clip rectangles, cut to the surface, kept as
// horizontal bands of sorted disjoint x-intervals so each span is cut with a few compares.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/raster_types.h"

namespace raster {

// n >= 1. Short spans, nearly every span of an outline, are written with a few overlapping
// stores instead of a loop whose exit would be mispredicted.
[[gnu::always_inline]] inline void FillPixels(std::uint32_t* p, std::int64_t n, std::uint32_t color) {
    const std::uint32_t quad[4] = {color, color, color, color};
    if (n < 4) {
        p[0] = color;
        p[n >> 1] = color;
        p[n - 1] = color;
        return;
    }
    std::uint32_t* const last = p + n - 4;
    if (n <= 8) {
        std::memcpy(p, quad, sizeof quad);
        std::memcpy(last, quad, sizeof quad);
        return;
    }
    for (; p < last; p += 4) {
        std::memcpy(p, quad, sizeof quad);
    }
    std::memcpy(last, quad, sizeof quad);
}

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

// Writes one-colour spans into a surface, cut to the clip and to the rows [rowBegin, rowEnd)
// that this writer owns, so that threads drawing disjoint rows never touch the same pixel.
class SpanWriter {
public:
    SpanWriter(const Surface& surface, const ClipBands& clip, int rowBegin, int rowEnd);

    int SurfaceWidth() const { return surface_.width; }
    int SurfaceHeight() const { return surface_.height; }
    int RowBegin() const { return rowBegin_; }
    int RowEnd() const { return rowEnd_; }
    int Left() const { return left_; }
    int Right() const { return right_; }

    // Pixels [left, right) of row y; any values, far outside the surface included.
    [[gnu::always_inline]] void Span(std::int64_t y, std::int64_t left, std::int64_t right, std::uint32_t color) {
        if (y < rowBegin_ || y >= rowEnd_ || left >= right) {
            return;
        }
        const int row = static_cast<int>(y);
        if (oneRect_) {
            const std::int64_t lo = std::max<std::int64_t>(left, left_);
            const std::int64_t hi = std::min<std::int64_t>(right, right_);
            if (lo < hi) {
                FillPixels(surface_.pixels + surface_.stridePixels * row + lo, hi - lo, color);
            }
            return;
        }
        const ClipBands::Band* band = BandOf(row);
        if (band == nullptr) {
            return;
        }
        std::uint32_t* const line = surface_.pixels + surface_.stridePixels * row;
        const ClipBands::Interval* interval = clip_.IntervalsOf(*band);
        for (std::uint32_t i = 0; i < band->count; ++i, ++interval) {
            const std::int64_t lo = std::max<std::int64_t>(left, interval->left);
            const std::int64_t hi = std::min<std::int64_t>(right, interval->right);
            if (lo < hi) {
                FillPixels(line + lo, hi - lo, color);
            }
        }
    }

private:
    const ClipBands::Band* BandOf(int row) {
        const ClipBands::Band* cached = bands_ + cached_;
        if (row >= cached->top && row < cached->bottom) {
            return cached;
        }
        return Find(row);
    }
    const ClipBands::Band* Find(int row);

    Surface surface_;
    const ClipBands& clip_;
    const ClipBands::Band* bands_;
    std::size_t bandCount_;
    std::size_t cached_ = 0;
    int rowBegin_;
    int rowEnd_;
    int left_;
    int right_;
    bool oneRect_;  // the clip is a single rectangle: its bounds are the whole test
};

}  // namespace raster
