#include "platform/raster/occlusion_map.h"

#include <limits>

namespace raster {

void OcclusionMap::Reset(int rowBegin, int rowEnd, int left, int right, std::size_t words,
                         const std::uint64_t* claimed) {
    rowBegin_ = rowBegin;
    rowEnd_ = rowEnd;
    left_ = left;
    right_ = right;
    words_ = words;
    cells_ = words_ * kCellsPerWord;
    if (rowBegin_ == rowEnd_) {
        return;
    }
    const std::size_t rows = static_cast<std::size_t>(rowEnd_ - rowBegin_);
    groups_ = (rows + kGroupRows - 1) >> kGroupShift;
    chunks_ = (groups_ + 63) / 64;
    marks_.assign(chunks_ * cells_, 0);
    heights_.resize(cells_);
    openCells_.reserve(cells_ + 1);
    for (std::size_t row = 0; row < rows; row += kGroupRows) {
        for (std::size_t k = 0; k < cells_; ++k) {
            NoteFullCell(claimed, row, k);
        }
    }
    clipped_ = marks_;
}

void OcclusionMap::FindSolid() {
    missed_ = 0;
    solidMarks_ = fullMarks_;
    std::fill(heights_.begin(), heights_.end(), 0u);
    std::uint64_t bestArea = 0;
    // Group by group, the largest rectangle of full cells whose lowest groups are this one: the
    // largest rectangle under the histogram of each cell's full groups ending here. Cells full
    // from the start, outside the clip, are left out: no polygon draws there, and a wide strip
    // of them would win over the crowd.
    for (std::size_t g = 0; g < groups_; ++g) {
        const std::size_t at = (g >> 6) * cells_;
        const std::uint64_t bit = std::uint64_t{1} << (g & 63);
        for (std::size_t k = 0; k < cells_; ++k) {
            const bool drawnFull = (marks_[at + k] & ~clipped_[at + k] & bit) != 0;
            heights_[k] = drawnFull ? heights_[k] + 1 : 0;
        }
        openCells_.clear();
        for (std::size_t k = 0; k <= cells_; ++k) {
            const std::uint32_t height = k < cells_ ? heights_[k] : 0;
            while (!openCells_.empty() && heights_[openCells_.back()] >= height) {
                const std::uint32_t tall = heights_[openCells_.back()];
                openCells_.pop_back();
                const std::size_t from = openCells_.empty() ? 0 : openCells_.back() + 1;
                const std::uint64_t area = std::uint64_t{tall} * (k - from);
                if (area > bestArea) {
                    bestArea = area;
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
        if (solid_.left <= left_) solid_.left = -kFar;
        if (solid_.right >= right_) solid_.right = kFar;
    }
}

void OcclusionMap::NoteFullCells(const std::uint64_t* claimed, std::size_t row, std::size_t word,
                                 std::uint64_t filled) {
    for (; filled != 0; filled &= filled - 1) {
        NoteFullCell(
            claimed, row,
            word * kCellsPerWord + static_cast<std::size_t>(__builtin_ctzll(filled) >> kCellShift));
    }
}

void OcclusionMap::NoteFullCell(const std::uint64_t* claimed, std::size_t row, std::size_t cell) {
    const std::size_t group = row >> kGroupShift;
    const std::size_t first = group << kGroupShift;
    const std::size_t end =
        std::min(first + kGroupRows, static_cast<std::size_t>(rowEnd_ - rowBegin_));
    const std::size_t word = cell / kCellsPerWord;
    const std::uint64_t bits = ((std::uint64_t{1} << kCellColumns) - 1)
                               << (cell % kCellsPerWord * kCellColumns);
    for (std::size_t r = first; r < end; ++r) {
        if ((claimed[r * words_ + word] & bits) != bits) {
            return;
        }
    }
    std::uint64_t& marks = marks_[(group >> 6) * cells_ + cell];
    const std::uint64_t mark = std::uint64_t{1} << (group & 63);
    fullMarks_ += (marks & mark) == 0 ? 1 : 0;
    marks |= mark;
}

}  // namespace raster
