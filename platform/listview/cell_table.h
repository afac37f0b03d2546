// The texts of a list view's cells, kept compactly: each distinct text is stored once (TextPool)
// and a cell holds only its text's number, in one, two or four bytes as the count of distinct
// texts needs. A table of coordinates, a few hundred distinct texts over millions of cells,
// then costs about a byte per cell, and no allocation per cell.
// Plain C++; nothing here throws, and operations that need memory report failure as false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/listview/text_pool.h"

namespace platform {

class CellTable {
public:
    int rowCount() const { return rows_; }
    // Cells per row; a table always has at least one, the row's own text.
    int slotCount() const { return slots_; }

    // Makes sure that one more row with a first text of `length` bytes can be inserted and
    // set without failing, so that a caller can announce the row before changing the table.
    bool ReserveRow(std::size_t length);
    // Inserts an empty row before `row` (0 ... rowCount()); false when out of range or out of
    // memory.
    bool InsertRow(int row);
    // Appends a row whose first cell holds a NUL-terminated text (nullptr: empty); false when
    // memory runs out, the table as it was.
    bool AppendRow(const char* text) {
        ShortKey key;
        const std::size_t rowBytes = static_cast<std::size_t>(slots_) * Width();
        // The common case: a text already stored, and room for the row.
        if (text && rows_ < kMaxRows && cells_.capacity() - cells_.size() >= rowBytes &&
            ShortKey::Read(text, &key)) {
            const std::uint32_t number = texts_.Find(key);
            if (number != TextPool::kNone) {
                const std::size_t first = CellCount();
                const std::size_t at = cells_.size();
                std::memset(cells_.data() + at, 0, rowBytes);
                cells_.SetSize(at + rowBytes);
                ++rows_;
                PlaceKnown(first, number);
                return true;
            }
        }
        return AppendRowWithNewText(text);
    }
    // Removes every row and the texts they held; the cells per row stay.
    void DeleteAllRows();
    // Makes sure that InsertSlot cannot fail for want of memory.
    bool ReserveSlot();
    // Inserts an empty cell before `slot` (0 ... slotCount()) in every row.
    bool InsertSlot(int slot);
    // Sets a cell's text; false when the cell is out of range or memory runs out, leaving the
    // old text in place. The text may be one this table returned.
    bool SetText(int row, int slot, std::string_view text);
    // The same for a NUL-terminated text (nullptr: empty).
    bool SetCString(int row, int slot, const char* text) {
        ShortKey key;
        // The common case: a text already stored.
        if (text && IsCell(row, slot) && ShortKey::Read(text, &key)) {
            const std::uint32_t number = texts_.Find(key);
            if (number != TextPool::kNone) {
                PlaceKnown(CellIndex(row, slot), number);
                return true;
            }
        }
        return SetCStringAnyText(row, slot, text);
    }
    // Whether the cell exists.
    bool IsCell(int row, int slot) const {
        return static_cast<unsigned>(row) < static_cast<unsigned>(rows_) &&
               static_cast<unsigned>(slot) < static_cast<unsigned>(slots_);
    }
    // The cell's bytes, valid until the table next changes; empty when out of range.
    std::string_view Text(int row, int slot) const;

    // Bytes allocated for the cells and the texts.
    std::size_t MemoryBytes() const;
    // Bytes a cell takes now: 1, 2 or 4.
    int CellWidth() const { return width_; }
    // Distinct texts held, the empty one included.
    std::size_t DistinctTexts() const { return texts_.Count(); }

private:
    static constexpr int kMaxRows = std::numeric_limits<int>::max();

    std::size_t Width() const { return static_cast<std::size_t>(width_); }
    std::size_t CellIndex(int row, int slot) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(slots_) +
               static_cast<std::size_t>(slot);
    }
    std::size_t CellCount() const {
        return static_cast<std::size_t>(rows_) * static_cast<std::size_t>(slots_);
    }
    template <typename Number>
    std::uint32_t CellAt(std::size_t index) const {
        Number number;
        std::memcpy(&number, cells_.data() + index * sizeof(Number), sizeof number);
        return number;
    }
    template <typename Number>
    void PutCellAt(std::size_t index, std::uint32_t number) {
        const auto stored = static_cast<Number>(number);
        std::memcpy(cells_.data() + index * sizeof(Number), &stored, sizeof stored);
    }
    std::uint32_t Cell(std::size_t index) const {
        switch (width_) {
        case 1: return CellAt<std::uint8_t>(index);
        case 2: return CellAt<std::uint16_t>(index);
        default: return CellAt<std::uint32_t>(index);
        }
    }
    void PutCell(std::size_t index, std::uint32_t number) {
        switch (width_) {
        case 1: PutCellAt<std::uint8_t>(index, number); break;
        case 2: PutCellAt<std::uint16_t>(index, number); break;
        default: PutCellAt<std::uint32_t>(index, number); break;
        }
    }
    // Puts a stored text, which the cells are wide enough for, into the cell.
    void PlaceKnown(std::size_t index, std::uint32_t number) {
        switch (width_) {
        case 1: PlaceKnownAt<std::uint8_t>(index, number); break;
        case 2: PlaceKnownAt<std::uint16_t>(index, number); break;
        default: PlaceKnownAt<std::uint32_t>(index, number); break;
        }
    }
    template <typename Number>
    void PlaceKnownAt(std::size_t index, std::uint32_t number) {
        const std::uint32_t old = CellAt<Number>(index);
        // Until a cell that holds a text is given another, every stored text is in a cell and
        // none may go: a table filled once, as most are, is never counted.
        if (old == 0 && !usesCounted_) {
            PutCellAt<Number>(index, number);
            return;
        }
        if (old == number) return;
        if (!usesCounted_) CountUses();
        PutCellAt<Number>(index, number);
        texts_.Use(number);
        texts_.Leave(old);
    }
    // Counts the cells that use each text, from now on kept up to date.
    void CountUses();
    template <typename Number>
    void CountUsesAt();
    bool AppendRowWithNewText(const char* text);
    bool SetCStringAnyText(int row, int slot, const char* text);
    // Puts the text, whose number is given or kNone when it is new, into the cell.
    bool Place(std::size_t index, std::string_view text, std::uint32_t number);
    // Cells wide enough for the number; false when memory runs out, the cells as they were.
    bool WidenFor(std::uint32_t number);

    TableBuffer<std::uint8_t> cells_;  // CellCount() cells of width_ bytes each
    TextPool texts_;
    int width_ = 1;
    int rows_ = 0;
    int slots_ = 1;
    bool usesCounted_ = false;  // whether texts_ knows how many cells use each text
};

}  // namespace platform
