// The span writer, the last stage of drawing: one-colour spans written into a surface, each
// pixel at most once, with a bit per pixel kept of which are claimed and an occlusion map
// (occlusion_map.h) of which cells are wholly claimed, so that hidden polygons are passed over.
//
// Not shared: a writer belongs to the one thread drawing its rows. Writers of disjoint rows on
// other threads write into the same surface, never into the same row.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/raster/clip_bands.h"
#include "platform/raster/column_bits.h"
#include "platform/raster/occlusion_map.h"
#include "platform/raster/raster_types.h"

namespace raster {

// n >= 1. Short spans, nearly every span of an outline, are written with a few overlapping
// stores instead of a loop whose exit would be mispredicted.
[[gnu::always_inline]] inline void FillPixels(std::uint32_t* p, std::int64_t n,
                                              std::uint32_t color) {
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

// Writes one-colour spans into a surface, cut to the clip and to the rows [rowBegin, rowEnd)
// that this writer owns, so that threads drawing disjoint rows never touch the same pixel.
//
// A pixel is written at most once: the first span to reach it claims it, and later spans leave
// it as it is. Drawing a paint's polygons from the last to the first, each with its outline
// before its inside, so gives exactly the picture drawn first to last, while a polygon whose
// every pixel is already claimed need not be scanned at all (Claimed) and a writer whose every
// pixel is claimed is done (Full). Pixels outside the clip count as claimed from the start.
class SpanWriter {
public:
    SpanWriter(const Surface& surface, const ClipBands& clip, int rowBegin, int rowEnd);
    SpanWriter(const SpanWriter&) = delete;
    SpanWriter& operator=(const SpanWriter&) = delete;

    int SurfaceWidth() const { return surface_.width; }
    int SurfaceHeight() const { return surface_.height; }
    // The rows drawing may write now: the writer's own, or those OpenOnly left open.
    int RowBegin() const { return openBegin_; }
    int RowEnd() const { return openEnd_; }
    // Until OpenAll, drawing writes only the rows [first, end) of the writer's own: a polygon
    // that can add pixels to a few of its rows alone is then drawn over those alone.
    void OpenOnly(int first, int end) {
        openBegin_ = std::max(first, rowBegin_);
        openEnd_ = std::max(openBegin_, std::min(end, rowEnd_));
    }
    void OpenAll() {
        openBegin_ = rowBegin_;
        openEnd_ = rowEnd_;
    }
    int Left() const { return left_; }
    int Right() const { return right_; }

    // The unclaimed pixels among [left, right) of row y; any values, far outside the surface included.
    [[gnu::always_inline]] void Span(std::int64_t y, std::int64_t left, std::int64_t right,
                                     std::uint32_t color) {
        if (y < openBegin_ || y >= openEnd_) {
            return;
        }
        const std::int64_t lo = std::max<std::int64_t>(left, left_);
        const std::int64_t hi = std::min<std::int64_t>(right, right_);
        if (lo >= hi) {
            return;
        }
        const std::size_t row = static_cast<std::size_t>(y - rowBegin_);
        std::uint64_t* claimed = claimed_.data() + row * words_;
        std::uint32_t* const line = surface_.pixels + surface_.stridePixels * y;
        const std::int64_t lastWord = (hi - 1) >> 6;
        std::uint64_t bits = BitsFrom(lo);
        for (std::int64_t w = lo >> 6;; ++w) {
            if (w == lastWord) {
                bits &= BitsThrough(hi - 1);
            }
            const std::uint64_t before = claimed[w];
            const std::uint64_t fresh = bits & ~before;
            if (fresh != 0) {
                const std::uint64_t after = before | fresh;
                claimed[w] = after;
                const std::uint64_t filled =
                    OcclusionMap::OpenCells(before) & ~OcclusionMap::OpenCells(after);
                if (filled != 0) {
                    occlusion_.NoteFullCells(claimed_.data(), row, static_cast<std::size_t>(w),
                                             filled);
                }
                WriteRuns(line + (w << 6), fresh, color);
            }
            if (w == lastWord) {
                return;
            }
            bits = ~std::uint64_t{0};
        }
    }

    // Whether every pixel of [left, right) x [top, bottom) that this writer may write is claimed.
    [[gnu::always_inline]] bool Claimed(int left, int top, int right, int bottom) const {
        return occlusion_.MarkedFull(left, top, right, bottom) ||
               FirstOpenRow(left, top, right, bottom) == std::min(bottom, rowEnd_);
    }
    // Looking at every row's pixels rather than at the occlusion map's cells: the first row of
    // [top, bottom) among the writer's own with a pixel of [left, right) not yet claimed; the
    // end of those rows when there is none.
    int FirstOpenRow(int left, int top, int right, int bottom) const;
    // Whether every pixel of [left, right) in row y, one of this writer's rows, is claimed.
    [[gnu::always_inline]] bool RowClaimed(int y, std::int64_t left, std::int64_t right) const {
        const std::int64_t lo = std::max<std::int64_t>(left, left_);
        const std::int64_t hi = std::min<std::int64_t>(right, right_);
        if (lo >= hi) {
            return true;
        }
        const std::uint64_t* row =
            claimed_.data() + static_cast<std::size_t>(y - rowBegin_) * words_;
        const std::int64_t firstWord = lo >> 6;
        const std::int64_t lastWord = (hi - 1) >> 6;
        std::uint64_t bits = BitsFrom(lo);
        for (std::int64_t w = firstWord; w < lastWord; ++w) {
            if ((row[w] & bits) != bits) {
                return false;
            }
            bits = ~std::uint64_t{0};
        }
        bits &= BitsThrough(hi - 1);
        return (row[lastWord] & bits) == bits;
    }
    // Whether every pixel this writer may write is claimed: it is done.
    bool Full() const { return occlusion_.Full(); }
    // Which cells of the writer's rows are wholly claimed, and the runs of them in each group.
    const OcclusionMap& Occlusion() const { return occlusion_; }
    OcclusionMap& Occlusion() { return occlusion_; }
    // Copies the claimed bits of the writer's rows into a bitmap of the whole surface, row y at
    // rows + y * wordsPerRow, wordsPerRow holding the surface's width. Pixels outside the clip
    // count as claimed there too.
    void CopyClaimedTo(std::uint64_t* rows, std::size_t wordsPerRow) const;

private:
    // Each run of set bits in `fresh` names pixels of the 64 from `base` on.
    [[gnu::always_inline]] static void WriteRuns(std::uint32_t* base, std::uint64_t fresh,
                                                 std::uint32_t color) {
        do {
            const int start = __builtin_ctzll(fresh);
            const std::uint64_t run = fresh >> start;
            const int length = run == ~std::uint64_t{0} ? 64 : __builtin_ctzll(~run);
            FillPixels(base + start, length, color);
            fresh = length == 64 ? 0 : fresh & ~(((std::uint64_t{1} << length) - 1) << start);
        } while (fresh != 0);
    }

    Surface surface_;
    int rowBegin_;
    int rowEnd_;
    int openBegin_;
    int openEnd_;
    int left_;
    int right_;
    std::size_t words_;                   // per row, covering columns [0, right_)
    std::vector<std::uint64_t> claimed_;  // a bit per pixel of the rows [rowBegin_, rowEnd_)
    OcclusionMap occlusion_;
};

}  // namespace raster
