/*
 * Cuts a paint's clip into bands and tracks which pixels a writer has already claimed. The
 * constructor turns the bands into a bitmap with a bit per pixel, set outside the clip, and marks
 * the cells of 16 columns by 8 rows that are claimed throughout. Span sets further bits and then
 * reports cells newly filled in a row to NoteFullCells, which reads the bitmap, so the bits must
 * be stored first. FindSolid searches the marks for one large hidden rectangle. Bits and marks are
 * only ever set after construction, which keeps an earlier answer of "claimed" true.
 */
#include "platform/raster/clip_spans.h"

#include <limits>

namespace raster {

void ClipBands::Build(const Rect* rects, int count, int width, int height) {
    bands_.clear();
    intervals_.clear();
    std::vector<Rect> cut;
    for (int i = 0; i < count; ++i) {
        const Rect r{std::max(rects[i].left, 0), std::max(rects[i].top, 0),
                     std::min(rects[i].right, width), std::min(rects[i].bottom, height)};
        if (r.left < r.right && r.top < r.bottom) {
            cut.push_back(r);
        }
    }
    // With no bands left, a writer built on this clip gets no rows and no columns.
    if (cut.empty()) {
        return;
    }
    std::vector<int> edges;
    for (const Rect& r : cut) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<Interval> row;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e];
        const int bottom = edges[e + 1];
        row.clear();
        for (const Rect& r : cut) {
            // Rows 0 to 10 and 5 to 20 give the strips 0-5, 5-10 and 10-20; the first rectangle
            // covers the first two, the second the last two.
            if (r.top <= top && r.bottom >= bottom) {
                row.push_back({r.left, r.right});
            }
        }
        if (row.empty()) {
            continue;
        }
        std::sort(row.begin(), row.end(),
                  [](const Interval& a, const Interval& b) { return a.left < b.left; });
        std::vector<Interval> merged;
        for (const Interval& iv : row) {
            if (!merged.empty() && iv.left <= merged.back().right) {
                merged.back().right = std::max(merged.back().right, iv.right);
            } else {
                merged.push_back(iv);
            }
        }
        // A band whose intervals equal the previous band's and that touches it extends it.
        if (!bands_.empty()) {
            Band& last = bands_.back();
            // A gap between strips, or any difference in their intervals, starts a new band.
            if (last.bottom == top && last.count == merged.size() &&
                std::equal(merged.begin(), merged.end(), intervals_.begin() + last.first,
                           [](const Interval& a, const Interval& b) {
                               return a.left == b.left && a.right == b.right;
                           })) {
                last.bottom = bottom;
                continue;
            }
        }
        bands_.push_back({top, bottom, static_cast<std::uint32_t>(intervals_.size()),
                          static_cast<std::uint32_t>(merged.size())});
        intervals_.insert(intervals_.end(), merged.begin(), merged.end());
    }
    bounds_ = cut.front();
    for (const Rect& r : cut) {
        bounds_ = {std::min(bounds_.left, r.left), std::min(bounds_.top, r.top),
                   std::max(bounds_.right, r.right), std::max(bounds_.bottom, r.bottom)};
    }
}

namespace {

// Clears the bits of the columns [left, right), left < right.
void Unclaim(std::uint64_t* row, int left, int right) {
    // Columns [60, 70) clear bits 60 to 63 of word 0 and bits 0 to 5 of word 1. Taking right - 1
    // keeps a right edge of 64 in word 0, as the next word may belong to the following row.
    const int firstWord = left >> 6;
    const int lastWord = (right - 1) >> 6;
    for (int w = firstWord; w <= lastWord; ++w) {
        std::uint64_t bits = ~std::uint64_t{0};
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

// The sizes build on each other in declaration order: a right_ of 100 gives 2 words and 8 cells a
// row.
SpanWriter::SpanWriter(const Surface& surface, const ClipBands& clip, int rowBegin, int rowEnd)
    : surface_(surface),
      rowBegin_(clip.IsEmpty() ? 0 : std::max(rowBegin, clip.Bounds().top)),
      rowEnd_(clip.IsEmpty() ? 0 : std::min(rowEnd, clip.Bounds().bottom)),
      left_(clip.IsEmpty() ? 0 : clip.Bounds().left),
      right_(clip.IsEmpty() ? 0 : clip.Bounds().right),
      words_(static_cast<std::size_t>(right_ + 63) / 64),
      cells_(words_ * kCellsPerWord) {
    // Rows [0, 10) against a clip starting at row 50 would give [50, 10); raising the end to 50
    // makes the range empty and keeps the unsigned row count from wrapping.
    rowEnd_ = std::max(rowEnd_, rowBegin_);
    OpenAll();
    // No groups and no marks exist then, so Full holds at once.
    if (rowBegin_ == rowEnd_) {
        return;
    }
    // Starting from all ones also claims the spare columns past right_ in the last word; left
    // open, they would keep its cells from ever becoming full.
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
    const std::size_t rows = static_cast<std::size_t>(rowEnd_ - rowBegin_);
    // Both counts round up: 20 rows make 3 groups, the last of 4 rows, and 65 groups need 2 words
    // of marks per cell.
    groups_ = (rows + kGroupRows - 1) >> kGroupShift;
    chunks_ = (groups_ + 63) / 64;
    marks_.assign(chunks_ * cells_, 0);
    heights_.resize(cells_);
    openCells_.reserve(cells_ + 1);
    // Span reports only cells that drawing fills, so cells the clip leaves wholly claimed must be
    // marked here, once per group.
    for (std::size_t row = 0; row < rows; row += kGroupRows) {
        for (std::size_t k = 0; k < cells_; ++k) {
            NoteFullCell(row, k);
        }
    }
    // Taken before any drawing, this copy lets FindSolid tell drawn cells from clipped ones.
    clipped_ = marks_;
}

void SpanWriter::FindSolid() {
    // Remembering the mark count makes MissedSolid hold off another search until a further cell
    // has become full.
    missed_ = 0;
    solidMarks_ = fullMarks_;
    std::fill(heights_.begin(), heights_.end(), 0u);
    std::uint64_t bestArea = 0;
    // Group by group, the largest rectangle of full cells whose lowest groups are this one: the
    // largest rectangle under the histogram of each cell's full groups ending here. Cells full
    // from the start, outside the clip, are left out: no polygon draws there, and a wide strip
    // of them would win over the crowd.
    for (std::size_t g = 0; g < groups_; ++g) {
        // Group 70 is bit 6 of the second word of marks.
        const std::size_t at = (g >> 6) * cells_;
        const std::uint64_t bit = std::uint64_t{1} << (g & 63);
        for (std::size_t k = 0; k < cells_; ++k) {
            const bool drawnFull = (marks_[at + k] & ~clipped_[at + k] & bit) != 0;
            heights_[k] = drawnFull ? heights_[k] + 1 : 0;
        }
        openCells_.clear();
        for (std::size_t k = 0; k <= cells_; ++k) {
            // The extra step past the last cell has height 0, which empties the stack and so
            // measures the rectangles that reach the right end.
            const std::uint32_t height = k < cells_ ? heights_[k] : 0;
            // Each popped cell's rectangle runs from just after the lower cell beneath it on the
            // stack up to k. Heights 2, 3, 1 give areas 3 and 4 at k = 2 and 3 at the end, so 4
            // wins. Popping equal heights loses nothing: the later cell's rectangle reaches back
            // over them.
            while (!openCells_.empty() && heights_[openCells_.back()] >= height) {
                const std::uint32_t tall = heights_[openCells_.back()];
                openCells_.pop_back();
                const std::size_t from = openCells_.empty() ? 0 : openCells_.back() + 1;
                const std::uint64_t area = std::uint64_t{tall} * (k - from);
                if (area > bestArea) {
                    bestArea = area;
                    // For g = 5 and tall = 2 the rectangle takes groups 4 and 5, rows 32 to 48
                    // from rowBegin_; a short last group is why the bottom is cut to rowEnd_.
                    const int top = rowBegin_ + static_cast<int>((g + 1 - tall) << kGroupShift);
                    const int bottom = rowBegin_ + static_cast<int>((g + 1) << kGroupShift);
                    solid_ = Rect{static_cast<int>(from << kCellShift), top,
                                  static_cast<int>(k << kCellShift), std::min(bottom, rowEnd_)};
                }
            }
            openCells_.push_back(static_cast<std::uint32_t>(k));
        }
    }
    // Where the rectangle reaches an edge of the writer's rows or of the clip's bounds, it
    // reaches on past it: no pixel there is this writer's to draw. A polygon that only crosses
    // into a band from the one above is then passed over as quickly as one wholly inside.
    if (bestArea != 0) {
        constexpr int kFar = std::numeric_limits<int>::max();
        if (solid_.top <= rowBegin_) solid_.top = -kFar;
        if (solid_.bottom >= rowEnd_) solid_.bottom = kFar;
        // Cells start at multiples of 16, so the rectangle's left can lie before left_: with left_
        // at 40, the first drawable cell starts at 32.
        if (solid_.left <= left_) solid_.left = -kFar;
        if (solid_.right >= right_) solid_.right = kFar;
    }
}

// Writes just the first words_ words of the writer's own rows and leaves the rest of the bitmap as
// it was, so writers of disjoint rows can fill one bitmap in turn.
void SpanWriter::CopyClaimedTo(std::uint64_t* rows, std::size_t wordsPerRow) const {
    for (int y = rowBegin_; y < rowEnd_; ++y) {
        const std::uint64_t* row =
            claimed_.data() + static_cast<std::size_t>(y - rowBegin_) * words_;
        std::copy(row, row + words_, rows + static_cast<std::size_t>(y) * wordsPerRow);
    }
}

void SpanWriter::NoteFullCells(std::size_t row, std::size_t word, std::uint64_t filled) {
    // Each set bit is the top bit of a cell, at 15, 31, 47 or 63: bit 47 in word 3 is cell 3 * 4 +
    // 2 = 14.
    for (; filled != 0; filled &= filled - 1) {
        NoteFullCell(row, word * kCellsPerWord +
                              static_cast<std::size_t>(__builtin_ctzll(filled) >> kCellShift));
    }
}

void SpanWriter::NoteFullCell(std::size_t row, std::size_t cell) {
    const std::size_t group = row >> kGroupShift;
    const std::size_t first = group << kGroupShift;
    const std::size_t end =
        std::min(first + kGroupRows, static_cast<std::size_t>(rowEnd_ - rowBegin_));
    const std::size_t word = cell / kCellsPerWord;
    // Cell 6 lies in word 1 as its third cell, so the mask covers bits 32 to 47.
    const std::uint64_t bits = ((std::uint64_t{1} << kCellColumns) - 1)
                               << (cell % kCellsPerWord * kCellColumns);
    for (std::size_t r = first; r < end; ++r) {
        // An open pixel in any row of the group leaves the mark unset; the row that fills the cell
        // last brings the call that sets it.
        if ((claimed_[r * words_ + word] & bits) != bits) {
            return;
        }
    }
    std::uint64_t& marks = marks_[(group >> 6) * cells_ + cell];
    const std::uint64_t mark = std::uint64_t{1} << (group & 63);
    // Counting a mark only when it is new keeps fullMarks_ equal to the number of set bits, which
    // Full compares with the total.
    fullMarks_ += (marks & mark) == 0 ? 1 : 0;
    marks |= mark;
}

// Claimed, row by row.
bool SpanWriter::ClaimedRows(int left, int top, int right, int bottom) const {
    // Rows outside the writer's are not looked at, so bounds that miss them altogether count as
    // claimed.
    const int first = std::max(top, rowBegin_);
    const int end = std::min(bottom, rowEnd_);
    for (int y = first; y < end; ++y) {
        if (!RowClaimed(y, left, right)) {
            return false;
        }
    }
    return true;
}

}  // namespace raster
