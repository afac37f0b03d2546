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

// Within the 64-column word that holds `column`: the bits of the columns from it on, and of
// those up to it, itself included.
[[gnu::always_inline]] inline std::uint64_t BitsFrom(std::int64_t column) {
    return ~std::uint64_t{0} << (column & 63);
}
[[gnu::always_inline]] inline std::uint64_t BitsThrough(std::int64_t column) {
    return ~std::uint64_t{0} >> (63 - (column & 63));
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
                const std::uint64_t filled = OpenCells(before) & ~OpenCells(after);
                if (filled != 0) {
                    NoteFullCells(row, static_cast<std::size_t>(w), filled);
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
        return MarkedFull(left, top, right, bottom) || ClaimedRows(left, top, right, bottom);
    }
    // The same, answered from the marks of full cells alone: true only where it is so, false
    // also where some cells are full but not yet marked. Any bounds, beyond the 32-bit range
    // too. Inline: a crowded paint asks it for every polygon in every band.
    [[gnu::always_inline]] bool MarkedFull(std::int64_t left, std::int64_t top, std::int64_t right,
                                           std::int64_t bottom) const;
    // MarkedFull for bounds already cut to the writer and not empty, given as the cells of
    // kCellColumns columns [firstCell, lastCell] and the groups of kGroupRows rows
    // [firstGroup, lastGroup] counted from RowBegin.
    [[gnu::always_inline]] bool MarkedFullCells(std::size_t firstCell, std::size_t lastCell,
                                                std::size_t firstGroup,
                                                std::size_t lastGroup) const;
    // The same, looking at every row's pixels: the rest of Claimed.
    bool ClaimedRows(int left, int top, int right, int bottom) const;
    // Calls check(y) for the rows y of [first, end), rows of this writer, in whose group a cell
    // of [firstCell, lastCell] is not marked full, until one returns false; true when none did.
    // The rows left out have all those cells' pixels claimed.
    template <typename Check>
    bool AllUnmarkedRows(int first, int end, std::size_t firstCell, std::size_t lastCell,
                         Check&& check) const;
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
    bool Full() const { return fullMarks_ == groups_ * cells_; }
    // A rectangle of claimed pixels, [left, right) x [top, bottom): the largest the marks held
    // when last looked for, empty at first, and reaching on without end past each edge of the
    // writer's rows and of the clip's bounds that it reaches. A polygon whose bounds lie inside
    // is hidden, which takes four compares where the marks take dozens of steps.
    const Rect& Solid() const { return solid_; }
    // Notes a polygon the marks found hidden outside that rectangle; after enough of them, and
    // with more cells full since, the rectangle is looked for again.
    void MissedSolid() {
        if (++missed_ >= kMissesPerLook && fullMarks_ != solidMarks_) FindSolid();
    }
    // Copies the claimed bits of the writer's rows into a bitmap of the whole surface, row y at
    // rows + y * wordsPerRow, wordsPerRow holding the surface's width. Pixels outside the clip
    // count as claimed there too.
    void CopyClaimedTo(std::uint64_t* rows, std::size_t wordsPerRow) const;

    // Rows are taken in groups of kGroupRows and columns in cells of kCellColumns, a quarter of
    // a word of claimed bits; a group's cell is marked full once the cell is full in each of its
    // rows, so Claimed can answer for most bounds from the marks alone. Cells finer than a word
    // keep the edge of a crowd, whose cells never fill, from sending the polygons near it to
    // the row-by-row checks. A cell's marks are a bit per group, 64 groups to a word, and the
    // words of neighbouring cells lie side by side, so that the few cells a small polygon spans
    // answer for all its groups from a few adjacent words.
    static constexpr int kGroupShift = 3;
    static constexpr int kGroupRows = 1 << kGroupShift;
    static constexpr int kCellShift = 4;
    static constexpr int kCellColumns = 1 << kCellShift;
    static constexpr int kCellsPerWord = 64 / kCellColumns;
    static_assert(kCellColumns == 16, "OpenCells takes cells of 16 columns");

private:
    // Of each cell in `bits`, the top bit when some bit of the cell is clear.
    [[gnu::always_inline]] static std::uint64_t OpenCells(std::uint64_t bits) {
        constexpr std::uint64_t kLow = 0x7FFF7FFF7FFF7FFFu;  // a cell's bits but its top one
        const std::uint64_t clear = ~bits;
        // Per cell, the low bits' sum carries into the top bit when one is set; no carry leaves.
        return (((clear & kLow) + kLow) | clear) & ~kLow;
    }
    // Marks the cells of `word` whose top bits `filled` holds, newly full in `row`, where they
    // are full in the row's whole group.
    void NoteFullCells(std::size_t row, std::size_t word, std::uint64_t filled);
    void NoteFullCell(std::size_t row, std::size_t cell);
    // Of the groups [firstGroup, lastGroup] that word `chunk` of marks holds, a bit for each in
    // which a cell of [firstCell, lastCell] is not marked full.
    std::uint64_t UnmarkedGroups(std::size_t chunk, std::size_t firstCell, std::size_t lastCell,
                                 std::size_t firstGroup, std::size_t lastGroup) const;
    void FindSolid();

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
    std::size_t cells_;                   // per row, covering the row's words
    std::size_t groups_ = 0;              // groups of rows
    std::size_t chunks_ = 0;              // 64-bit words of marks per cell column
    std::vector<std::uint64_t> marks_;    // cell k, groups 64c on: marks_[c * cells_ + k]
    std::size_t fullMarks_ = 0;           // how many marks are set
    // A look passes over every mark; a polygon missed costs a few dozen steps.
    static constexpr std::size_t kMissesPerLook = 2048;
    Rect solid_{0, 0, 0, 0};
    std::size_t missed_ = 0;                // since the last look
    std::size_t solidMarks_ = 0;            // fullMarks_ at the last look
    std::vector<std::uint64_t> clipped_;    // the marks set from the start: cells outside the clip
    std::vector<std::uint32_t> heights_;    // FindSolid's: per cell, full groups up to this one
    std::vector<std::uint32_t> openCells_;  // FindSolid's: cells of rising heights
};

inline bool SpanWriter::MarkedFull(std::int64_t left, std::int64_t top, std::int64_t right,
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

inline bool SpanWriter::MarkedFullCells(std::size_t firstCell, std::size_t lastCell,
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

inline std::uint64_t SpanWriter::UnmarkedGroups(std::size_t chunk, std::size_t firstCell,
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
bool SpanWriter::AllUnmarkedRows(int first, int end, std::size_t firstCell, std::size_t lastCell,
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
