/*
 * Keeps pixels drawn apart from a picture and merges them into it later. A bit per pixel decides
 * which stored colours count, so Reset clears the bits and lets old colours stand. LayUnder then
 * walks the clip in bands of rows, combines both coverages 64 columns at a time and copies only
 * the pixels left.
 */
#include "platform/raster/layer.h"

#include <algorithm>

#include "platform/raster/clip_bands.h"
#include "platform/raster/column_bits.h"

namespace raster {

void Coverage::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Rounded up, so a width of 65 takes two words and each row starts on a word of its own.
    words_ = (static_cast<std::size_t>(width_) + 63) / 64;
    bits_.assign(words_ * static_cast<std::size_t>(height_), 0);
}

void Layer::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Pixels kept from the last use are left as they are: only drawn ones are read.
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    drawn_.Reset(width_, height_);
}

// Rows are packed, the stride being the width. The pointer holds only until a Reset that moves the
// storage.
Surface Layer::AsSurface() { return Surface{pixels_.data(), width_, height_, width_}; }

void LayUnder(const Layer& layer, const Coverage* over, const Rect* clip, int clipCount,
              const Surface& picture) {
    const Coverage& drawn = layer.Drawn();
    if (picture.pixels == nullptr || drawn.Width() != picture.width ||
        drawn.Height() != picture.height ||
        (over != nullptr && (over->Width() != picture.width || over->Height() != picture.height)) ||
        clip == nullptr || clipCount <= 0) {
        return;
    }
    ClipBands bands;
    bands.Build(clip, clipCount, picture.width, picture.height);
    for (const ClipBands::Band& band : bands.Bands()) {
        const ClipBands::Interval* intervals = bands.IntervalsOf(band);
        for (int y = band.top; y < band.bottom; ++y) {
            const std::uint64_t* mine = drawn.Row(y);
            const std::uint64_t* above = over != nullptr ? over->Row(y) : nullptr;
            const std::uint32_t* from = layer.Row(y);
            std::uint32_t* to = picture.pixels + picture.stridePixels * y;
            for (std::uint32_t i = 0; i < band.count; ++i) {
                const int left = intervals[i].left;
                const int right = intervals[i].right;
                // right is exclusive, so the last word is that of right - 1. For [60, 130) words 0
                // to 2 are read, the first cut to columns 60-63 and the last to 128-129; an
                // interval within one word gets both cuts.
                for (int w = left >> 6; w <= (right - 1) >> 6; ++w) {
                    std::uint64_t bits = above != nullptr ? mine[w] & ~above[w] : mine[w];
                    if (w == left >> 6) bits &= BitsFrom(left);
                    if (w == (right - 1) >> 6) bits &= BitsThrough(right - 1);
                    for (; bits != 0; bits &= bits - 1) {
                        const int x = (w << 6) + __builtin_ctzll(bits);
                        to[x] = from[x];
                    }
                }
            }
        }
    }
}

}  // namespace raster
