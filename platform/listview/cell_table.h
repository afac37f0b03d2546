// The texts of a list view's cells, kept compactly: each distinct text is stored once (TextPool)
// and a cell holds only its text's number, in one, two or four bytes as the count of distinct
// texts needs. A table of coordinates, a few hundred distinct texts over millions of cells,
// then costs about a byte per cell, and no allocation per cell.
// Plain C++; nothing here throws, and operations that need memory report failure as false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/listview/pod_buffer.h"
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
    bool SetCString(int row, int slot, const char* text);
    // The cell's bytes, valid until the table next changes; empty when out of range.
    std::string_view Text(int row, int slot) const;

    // Bytes allocated for the cells and the texts.
    std::size_t MemoryBytes() const;
    // Bytes a cell takes now: 1, 2 or 4.
    int CellWidth() const { return width_; }
    // Distinct texts held, the empty one included.
    std::size_t DistinctTexts() const { return texts_.Count(); }

private:
    bool ValidCell(int row, int slot) const;
    std::size_t CellIndex(int row, int slot) const;
    std::size_t CellCount() const;
    std::uint32_t Cell(std::size_t index) const;
    void PutCell(std::size_t index, std::uint32_t number);
    // Puts the text, whose number is given or kNone when it is new, into the cell.
    bool Place(std::size_t index, std::string_view text, std::uint32_t number);
    // Cells wide enough for the number; false when memory runs out, the cells as they were.
    bool WidenFor(std::uint32_t number);

    PodBuffer<std::uint8_t> cells_;  // CellCount() cells of width_ bytes each
    TextPool texts_;
    int width_ = 1;
    int rows_ = 0;
    int slots_ = 1;
};

}  // namespace platform
