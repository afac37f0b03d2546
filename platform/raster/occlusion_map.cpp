/*
 * Tracks which blocks of claimed pixels are full, so that whole bounds can be tested without
 * reading their rows. Reset sizes the tables and marks what is full at the start. As drawing fills
 * cells, NoteFullCells passes each to NoteFullCell, which checks its whole group of rows, and a
 * new mark goes on to NoteRun, which refreshes the column ranges that RunsCover reads.
 */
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
    // Rounded up: 20 rows make three groups, the last of only four rows.
    groups_ = (rows + kGroupRows - 1) >> kGroupShift;
    chunks_ = (groups_ + 63) / 64;
    marks_.assign(chunks_ * cells_, 0);
    cellWords_ = (cells_ + 63) / 64;
    groupCells_.assign(groups_ * cellWords_, 0);
    cellRuns_.assign(groups_, CellRun{0, 0});
    constexpr int kFar = std::numeric_limits<int>::max();
    // An empty run: no bounds fit between these ends, and taking the max and min with another run
    // leaves it empty.
    runs_.assign(groups_ * kRunGroups, Columns{kFar, -kFar});
    for (std::size_t row = 0; row < rows; row += kGroupRows) {
        for (std::size_t k = 0; k < cells_; ++k) {
            // The result is dropped on purpose of the run rule: cells full at the start are marked
            // but begin no run, though a later drawn cell's run may extend over them.
            NoteFullCell(claimed, row, k);
        }
    }
}

namespace {

// In a row of bits, the first clear one from `from` on, or `end` when [from, end) are all set.
std::size_t FirstClear(const std::uint64_t* bits, std::size_t from, std::size_t end) {
    for (std::size_t w = from >> 6; (w << 6) < end; ++w) {
        const std::uint64_t clear =
            ~bits[w] &
            (w == from >> 6 ? BitsFrom(static_cast<std::int64_t>(from)) : ~std::uint64_t{0});
        if (clear != 0) {
            // The clear bit found may lie past end in the last word, hence the min.
            return std::min(end, (w << 6) + static_cast<std::size_t>(__builtin_ctzll(clear)));
        }
    }
    return end;
}

// Where the run of set bits that ends at `end` starts: `end` itself when the bit before it is
// clear.
std::size_t RunStart(const std::uint64_t* bits, std::size_t end) {
    while (end > 0) {
        const std::size_t w = (end - 1) >> 6;
        const std::uint64_t clear = ~bits[w] & BitsThrough(static_cast<std::int64_t>(end - 1));
        if (clear != 0) {
            // One past the highest clear bit. With end 10 and only bit 4 clear below it, clzll
            // gives 59 and the run starts at 5.
            return (w << 6) + 64 - static_cast<std::size_t>(__builtin_clzll(clear));
        }
        end = w << 6;
    }
    return 0;
}

}  // namespace

void OcclusionMap::NoteRun(std::size_t group, std::size_t cell) {
    const std::uint64_t* bits = groupCells_.data() + group * cellWords_;
    const std::size_t first = RunStart(bits, cell);
    // The search starts at the cell itself, whose bit NoteFullCell has already set, so the run
    // holds at least that cell.
    const std::size_t end = FirstClear(bits, cell, cells_);
    CellRun& kept = cellRuns_[group];
    if (end - first <= kept.end - kept.first) {
        return;
    }
    kept = {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
    constexpr int kFar = std::numeric_limits<int>::max();
    const auto leftPixel = static_cast<std::int64_t>(first << kCellShift);
    const auto rightPixel = static_cast<std::int64_t>(end << kCellShift);
    // An end at or past the clip's edge is opened without limit because RunsCover takes unclamped
    // bounds. With left_ 20, a run from pixel 16 also covers bounds starting at -5.
    runs_[group] = {leftPixel <= left_ ? -kFar : static_cast<int>(leftPixel),
                    rightPixel >= right_ ? kFar : static_cast<int>(rightPixel)};
    // The columns held in common by n groups are those of the first n - 1 and of the last.
    for (std::size_t n = 2; n <= kRunGroups && n <= groups_; ++n) {
        // Only windows holding this group change: for group 5 of 10 and n = 3, those starting at 3
        // to 5. n must rise, since each window is built from the one a group shorter.
        const std::size_t from = group + 1 >= n ? group + 1 - n : 0;
        const std::size_t to = std::min(group, groups_ - n);
        for (std::size_t g = from; g <= to; ++g) {
            const Columns& above = runs_[(n - 2) * groups_ + g];
            const Columns& last = runs_[g + n - 1];
            runs_[(n - 1) * groups_ + g] = {std::max(above.left, last.left),
                                            std::min(above.right, last.right)};
        }
    }
}

void OcclusionMap::NoteFullCells(const std::uint64_t* claimed, std::size_t row, std::size_t word,
                                 std::uint64_t filled) {
    for (; filled != 0; filled &= filled - 1) {
        // A top bit at 31 of word 2 gives 31 >> 4 = 1, so cell 2 * 4 + 1 = 9.
        const std::size_t cell =
            word * kCellsPerWord + static_cast<std::size_t>(__builtin_ctzll(filled) >> kCellShift);
        if (NoteFullCell(claimed, row, cell)) {
            NoteRun(row >> kGroupShift, cell);
        }
    }
}

bool OcclusionMap::NoteFullCell(const std::uint64_t* claimed, std::size_t row, std::size_t cell) {
    const std::size_t group = row >> kGroupShift;
    const std::size_t first = group << kGroupShift;
    const std::size_t end =
        std::min(first + kGroupRows, static_cast<std::size_t>(rowEnd_ - rowBegin_));
    const std::size_t word = cell / kCellsPerWord;
    // Cell 6 lies in word 1 at place 2, so its mask covers bits 32-47.
    const std::uint64_t bits = ((std::uint64_t{1} << kCellColumns) - 1)
                               << (cell % kCellsPerWord * kCellColumns);
    for (std::size_t r = first; r < end; ++r) {
        if ((claimed[r * words_ + word] & bits) != bits) {
            return false;
        }
    }
    std::uint64_t& marks = marks_[(group >> 6) * cells_ + cell];
    const std::uint64_t mark = std::uint64_t{1} << (group & 63);
    if ((marks & mark) != 0) {
        return false;
    }
    ++fullMarks_;
    marks |= mark;
    // Must be set along with marks_: NoteRun searches this copy by group, while MarkedFull reads
    // the other by cell.
    groupCells_[group * cellWords_ + cell / 64] |= std::uint64_t{1} << (cell % 64);
    return true;
}

}  // namespace raster
