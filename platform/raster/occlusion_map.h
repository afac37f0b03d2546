// Which cells of a span writer's rows are wholly claimed already, and in each group of rows the
// longest run of such cells: the occlusion culling that lets a crowded paint, drawn from the
// last polygon to the first, pass over the polygons hidden under those drawn after them in a few
// compares instead of scanning them.
//
// Rows are taken in groups of kGroupRows and columns in cells of kCellColumns, a quarter of a
// word of claimed bits; a group's cell is marked full once the cell is full in each of its rows,
// so most bounds are answered from the marks alone. Cells finer than a word keep the edge of a
// crowd, whose cells never fill, from sending the polygons near it to the row-by-row checks. A
// cell's marks are a bit per group, 64 groups to a word, and the words of neighbouring cells lie
// side by side, so that the few cells a small polygon spans answer for all its groups from a few
// adjacent words.
//
// Each group also keeps the longest run of its cells drawn full, and for every few groups in a
// row the columns all their runs hold in common, brought up to date as each cell fills, so that
// a small polygon's bounds are answered by one load. The runs follow the slanting edges of a
// turned crowd, which one rectangle of full cells cannot: with the viewer's model turned, a
// rectangle held 72-89% of the triangles hidden, the runs 92-93%.
//
// Not shared: a map belongs to its writer, and so to the one thread drawing the writer's rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/column_bits.h"
#include "platform/raster/raster_types.h"

namespace raster {

class OcclusionMap {
public:
    static constexpr int kGroupShift = 3;
    static constexpr int kGroupRows = 1 << kGroupShift;
    static constexpr int kCellShift = 4;
    static constexpr int kCellColumns = 1 << kCellShift;
    static constexpr int kCellsPerWord = 64 / kCellColumns;
    static constexpr int kRunGroups = 8;  // a triangle of 30 pixels and a wide pen spans six
    static_assert(kCellColumns == 16, "OpenCells takes cells of 16 columns");

    // For the writer's rows [rowBegin, rowEnd) and columns [left, right) whose claimed bits,
    // `words` to a row from column 0, lie at `claimed`: marks the cells already full there, the
    // pixels outside the clip, which no polygon draws.
    void Reset(int rowBegin, int rowEnd, int left, int right, std::size_t words,
               const std::uint64_t* claimed);

    // Of each cell in `bits`, a word of claimed bits, the top bit when some bit of the cell is
    // clear.
    [[gnu::always_inline]] static std::uint64_t OpenCells(std::uint64_t bits) {
        constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFu;  // a cell's bits but its top one
        const std::uint64_t clear = ~bits;
        // Per cell, the low bits' sum carries into the top bit when one is set; no carry leaves.
        return (((clear & kLow) + kLow) | clear) & ~kLow;
    }
    // Marks the cells of word `word` of row `row` (counted from the writer's first) whose top
    // bits `filled` holds, newly full in that row, where they are full in the row's whole group.
    void NoteFullCells(const std::uint64_t* claimed, std::size_t row, std::size_t word,
                       std::uint64_t filled);

    // Whether the marks show every pixel of [left, right) x [top, bottom) that the writer may
    // write claimed: true only where it is so, false also where some cells are full but not yet
    // marked. Any bounds, beyond the 32-bit range too. Inline: a crowded paint asks it for every
    // polygon in every band.
    [[gnu::always_inline]] bool MarkedFull(std::int64_t left, std::int64_t top, std::int64_t right,
                                           std::int64_t bottom) const;
    // MarkedFull for bounds already cut to the writer and not empty, given as the cells of
    // kCellColumns columns [firstCell, lastCell] and the groups of kGroupRows rows
    // [firstGroup, lastGroup] counted from the writer's first row.
    [[gnu::always_inline]] bool MarkedFullCells(std::size_t firstCell, std::size_t lastCell,
                                                std::size_t firstGroup,
                                                std::size_t lastGroup) const;
    // Calls check(y) for the rows y of [first, end), rows of the writer, in whose group a cell
    // of [firstCell, lastCell] is not marked full, until one returns false; true when none did.
    // The rows left out have all those cells' pixels claimed.
    template <typename Check>
    bool AllUnmarkedRows(int first, int end, std::size_t firstCell, std::size_t lastCell,
                         Check&& check) const;
    // Whether every cell is marked full: the writer has nothing left to draw.
    bool Full() const { return fullMarks_ == groups_ * cells_; }

    // Whether the runs show every pixel of [left, right) x [top, bottom) that the writer may
    // write claimed: true only where it is so. Bounds of any size, but only those of at most
    // kRunGroups groups of rows, as a small polygon's are, are ever found covered. One load and
    // a few compares: the first question a crowded paint asks of every triangle, answered yes
    // for nearly all of them.
    [[gnu::always_inline]] bool RunsCover(std::int64_t left, std::int64_t top, std::int64_t right,
                                          std::int64_t bottom) const;
    // Bounds of at most this many rows lie within kRunGroups groups wherever they start: the
    // tallest the runs can answer.
    static constexpr int kRunRowsAnswered = (kRunGroups - 1) * kGroupRows + 1;

private:
    // Columns [left, right) of pixels: a run of full cells, reaching on without end past an
    // edge of the clip's bounds that it reaches, where no pixel is the writer's to draw.
    struct Columns {
        int left;
        int right;
    };
    // Marks the cell full in the group of `row` where it is full in each of the group's rows;
    // true when it was not marked before.
    bool NoteFullCell(const std::uint64_t* claimed, std::size_t row, std::size_t cell);
    // A cell drawn full in `group`: the group's run is the longest one holding it if that is
    // longer, and the runs held in common by each few groups are brought up to date.
    void NoteRun(std::size_t group, std::size_t cell);
    // Of the groups [firstGroup, lastGroup] that word `chunk` of marks holds, a bit for each in
    // which a cell of [firstCell, lastCell] is not marked full.
    std::uint64_t UnmarkedGroups(std::size_t chunk, std::size_t firstCell, std::size_t lastCell,
                                 std::size_t firstGroup, std::size_t lastGroup) const;

    int rowBegin_ = 0;
    int rowEnd_ = 0;
    int left_ = 0;
    int right_ = 0;
    std::size_t words_ = 0;             // of claimed bits per row
    std::size_t cells_ = 0;             // per row, covering the row's words
    std::size_t groups_ = 0;            // groups of rows
    std::size_t chunks_ = 0;            // 64-bit words of marks per cell column
    std::vector<std::uint64_t> marks_;  // cell k, groups 64c on: marks_[c * cells_ + k]
    std::size_t fullMarks_ = 0;         // how many marks are set
    // The same marks a group to a row: cell k of group g at bit k % 64 of word
    // groupCells_[g * cellWords_ + k / 64].
    std::size_t cellWords_ = 0;
    std::vector<std::uint64_t> groupCells_;
    // Per group, its longest run of cells drawn full (cells outside the clip around it
    // included), [first, end) of cells; a run of cells outside the clip alone is never taken.
    struct CellRun {
        std::uint32_t first;
        std::uint32_t end;
    };
    std::vector<CellRun> cellRuns_;
    // The columns every group of [g, g + n) holds in its run: runs_[(n - 1) * groups_ + g].
    std::vector<Columns> runs_;
};

inline bool OcclusionMap::RunsCover(std::int64_t left, std::int64_t top, std::int64_t right,
                                    std::int64_t bottom) const {
    const std::int64_t first = std::max<std::int64_t>(top, rowBegin_) - rowBegin_;
    const std::int64_t last = std::min<std::int64_t>(bottom, rowEnd_) - 1 - rowBegin_;
    if (first > last) {
        return true;  // none of the writer's rows
    }
    const auto firstGroup = static_cast<std::size_t>(first >> kGroupShift);
    const auto more = static_cast<std::size_t>(last >> kGroupShift) - firstGroup;
    if (more >= kRunGroups) {
        return false;
    }
    const Columns& run = runs_[more * groups_ + firstGroup];
    return (left >= run.left) & (right <= run.right);
}

inline bool OcclusionMap::MarkedFull(std::int64_t left, std::int64_t top, std::int64_t right,
                                     std::int64_t bottom) const {
    const auto lo = static_cast<int>(std::max<std::int64_t>(left, left_));
    const auto hi = static_cast<int>(std::min<std::int64_t>(right, right_));
    const auto first = static_cast<int>(std::max<std::int64_t>(top, rowBegin_));
    const auto end = static_cast<int>(std::min<std::int64_t>(bottom, rowEnd_));
    if (lo >= hi || first >= end) {
        return true;
    }
    return MarkedFullCells(static_cast<std::size_t>(lo) >> kCellShift,
                           static_cast<std::size_t>(hi - 1) >> kCellShift,
                           static_cast<std::size_t>(first - rowBegin_) >> kGroupShift,
                           static_cast<std::size_t>(end - 1 - rowBegin_) >> kGroupShift);
}

inline bool OcclusionMap::MarkedFullCells(std::size_t firstCell, std::size_t lastCell,
                                          std::size_t firstGroup, std::size_t lastGroup) const {
    const std::size_t firstChunk = firstGroup >> 6;
    const std::size_t lastChunk = lastGroup >> 6;
    if (lastCell - firstCell <= 3 && firstChunk == lastChunk) {
        // A small polygon: one word of marks in each of at most four columns, read without a
        // loop or a branch (a column read twice changes nothing).
        const std::uint64_t wanted = BitsFrom(static_cast<std::int64_t>(firstGroup)) &
                                     BitsThrough(static_cast<std::int64_t>(lastGroup));
        const std::uint64_t* marks = marks_.data() + firstChunk * cells_ + firstCell;
        const std::size_t span = lastCell - firstCell;
        const std::uint64_t all = marks[0] & marks[std::min<std::size_t>(1, span)] &
                                  marks[std::min<std::size_t>(2, span)] & marks[span];
        return (all & wanted) == wanted;
    }
    for (std::size_t c = firstChunk; c <= lastChunk; ++c) {
        if (UnmarkedGroups(c, firstCell, lastCell, firstGroup, lastGroup) != 0) {
            return false;
        }
    }
    return true;
}

inline std::uint64_t OcclusionMap::UnmarkedGroups(std::size_t chunk, std::size_t firstCell,
                                                  std::size_t lastCell, std::size_t firstGroup,
                                                  std::size_t lastGroup) const {
    std::uint64_t unmarked = 0;
    for (std::size_t k = firstCell; k <= lastCell; ++k) {
        unmarked |= ~marks_[chunk * cells_ + k];
    }
    if (chunk == firstGroup >> 6) unmarked &= BitsFrom(static_cast<std::int64_t>(firstGroup));
    if (chunk == lastGroup >> 6) unmarked &= BitsThrough(static_cast<std::int64_t>(lastGroup));
    return unmarked;
}

template <typename Check>
bool OcclusionMap::AllUnmarkedRows(int first, int end, std::size_t firstCell, std::size_t lastCell,
                                   Check&& check) const {
    if (first >= end) {
        return true;
    }
    const std::size_t firstGroup = static_cast<std::size_t>(first - rowBegin_) >> kGroupShift;
    const std::size_t lastGroup = static_cast<std::size_t>(end - 1 - rowBegin_) >> kGroupShift;
    for (std::size_t c = firstGroup >> 6; c <= lastGroup >> 6; ++c) {
        std::uint64_t unmarked = UnmarkedGroups(c, firstCell, lastCell, firstGroup, lastGroup);
        for (; unmarked != 0; unmarked &= unmarked - 1) {
            const int group = static_cast<int>(c * 64) + __builtin_ctzll(unmarked);
            const int from = std::max(first, rowBegin_ + (group << kGroupShift));
            const int to = std::min(end, rowBegin_ + ((group + 1) << kGroupShift));
            for (int y = from; y < to; ++y) {
                if (!check(y)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace raster
