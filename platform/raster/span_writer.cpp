/*
 * Keeps one bit per pixel of the writer's rows, a set bit barring that pixel from being written.
 * The constructor sets every bit, clears those inside the clip and hands the finished bitmap to
 * the occlusion map, so drawing needs no test against the clip's intervals. FirstOpenRow searches
 * the same bits for a row with a pixel still open, and CopyClaimedTo copies them out under surface
 * row numbers.
 */
#include "platform/raster/span_writer.h"

namespace raster {

namespace {

// Clears the bits of the columns [left, right), left < right.
void Unclaim(std::uint64_t* row, int left, int right) {
    const int firstWord = left >> 6;
    const int lastWord = (right - 1) >> 6;
    for (int w = firstWord; w <= lastWord; ++w) {
        std::uint64_t bits = ~std::uint64_t{0};
        // The end words are masked and those between cleared whole: [60, 70) clears bits 60 to 63
        // of word 0 and 0 to 5 of word 1.
        if (w == firstWord) {
            bits &= BitsFrom(left);
        }
        if (w == lastWord) {
            bits &= BitsThrough(right - 1);
        }
        row[w] &= ~bits;
    }
}

}  // namespace

SpanWriter::SpanWriter(const Surface& surface, const ClipBands& clip, int rowBegin, int rowEnd)
    : surface_(surface),
      rowBegin_(clip.IsEmpty() ? 0 : std::max(rowBegin, clip.Bounds().top)),
      rowEnd_(clip.IsEmpty() ? 0 : std::min(rowEnd, clip.Bounds().bottom)),
      left_(clip.IsEmpty() ? 0 : clip.Bounds().left),
      right_(clip.IsEmpty() ? 0 : clip.Bounds().right),
      words_(static_cast<std::size_t>(right_ + 63) / 64) {
    // A clip wholly above the rows puts the end before the beginning: rows [100, 200) and a clip
    // over [0, 50) give 100 and 50. Raised to 100, the range is empty and the row count below
    // cannot go negative.
    rowEnd_ = std::max(rowEnd_, rowBegin_);
    OpenAll();
    if (rowBegin_ == rowEnd_) {
        occlusion_.Reset(rowBegin_, rowEnd_, left_, right_, words_, nullptr);
        return;
    }
    claimed_.assign(static_cast<std::size_t>(rowEnd_ - rowBegin_) * words_, ~std::uint64_t{0});
    // Bands are sorted and disjoint; each row's intervals are left unclaimed.
    for (const ClipBands::Band& band : clip.Bands()) {
        const int top = std::max(band.top, rowBegin_);
        const int bottom = std::min(band.bottom, rowEnd_);
        const ClipBands::Interval* intervals = clip.IntervalsOf(band);
        for (int y = top; y < bottom; ++y) {
            std::uint64_t* row = claimed_.data() + static_cast<std::size_t>(y - rowBegin_) * words_;
            for (std::uint32_t i = 0; i < band.count; ++i) {
                Unclaim(row, intervals[i].left, intervals[i].right);
            }
        }
    }
    occlusion_.Reset(rowBegin_, rowEnd_, left_, right_, words_, claimed_.data());
}

void SpanWriter::CopyClaimedTo(std::uint64_t* rows, std::size_t wordsPerRow) const {
    for (int y = rowBegin_; y < rowEnd_; ++y) {
        const std::uint64_t* row =
            claimed_.data() + static_cast<std::size_t>(y - rowBegin_) * words_;
        // The source counts rows from rowBegin_, the target from the surface's top, so writers of
        // disjoint rows fill separate rows of one bitmap.
        std::copy(row, row + words_, rows + static_cast<std::size_t>(y) * wordsPerRow);
    }
}

int SpanWriter::FirstOpenRow(int left, int top, int right, int bottom) const {
    const int end = std::min(bottom, rowEnd_);
    int y = std::max(top, rowBegin_);
    const int lo = std::max(left, left_);
    const int hi = std::min(right, right_);
    // With nothing to search, the end is returned, which Claimed takes as wholly claimed.
    if (y >= end || lo >= hi) {
        return end;
    }
    // The bounds of a small polygon lie in one or two words of each row: their masks are made
    // once, and a row costs a load or two.
    const std::size_t firstWord = static_cast<std::size_t>(lo) >> 6;
    const std::size_t lastWord = static_cast<std::size_t>(hi - 1) >> 6;
    const std::uint64_t head = BitsFrom(lo);
    const std::uint64_t tail = BitsThrough(hi - 1);
    const std::uint64_t* row = claimed_.data() + static_cast<std::size_t>(y - rowBegin_) * words_;
    if (firstWord == lastWord) {
        const std::uint64_t bits = head & tail;
        for (; y < end && (row[firstWord] & bits) == bits; ++y) row += words_;
    } else if (lastWord == firstWord + 1) {
        // The single & evaluates both tests, leaving one branch per row.
        for (; y < end && ((row[firstWord] & head) == head) & ((row[lastWord] & tail) == tail);
             ++y) {
            row += words_;
        }
    } else {
        while (y < end && RowClaimed(y, lo, hi)) ++y;
    }
    return y;
}

}  // namespace raster
