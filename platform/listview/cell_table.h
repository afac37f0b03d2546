// The texts of a list view's cells, kept compactly: every text lives in one byte arena as a
// length-prefixed record, and each cell is a 32-bit offset into it. A million rows of nine
// short texts then take a little over a hundred megabytes and no allocation per cell.
// Plain C++; nothing here throws, and operations that need memory report failure as false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// A growable array of trivially copyable values over malloc/realloc: large blocks grow by
// remapping pages instead of copying them, and the unused tail of the capacity is mapped
// only a step ahead of the size, so it costs address space, not memory.
template <typename T>
class PodBuffer {
public:
    PodBuffer() = default;
    ~PodBuffer();
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    PodBuffer(PodBuffer&& other) noexcept;
    PodBuffer& operator=(PodBuffer&& other) noexcept;

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }

    // Makes room for at least `count` values, growing by half again at least.
    bool Reserve(std::size_t count);
    // Sets the size; the capacity must already hold it.
    void SetSize(std::size_t count) {
        size_ = count;
        if (count > populated_) PopulateAhead();
    }

private:
    void PopulateAhead();

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t populated_ = 0;  // values below this are known to have their pages mapped
};

class CellTable {
public:
    CellTable();

    int rowCount() const { return rows_; }
    // Cells per row; a table always has at least one, the row's own text.
    int slotCount() const { return slots_; }

    // Makes sure that one more row with a first text of `length` bytes can be inserted and
    // set without failing, so that a caller can announce the row before changing the table.
    bool ReserveRow(std::size_t length);
    // Inserts an empty row before `row` (0 ... rowCount()); false when out of range or out of
    // memory.
    bool InsertRow(int row);
    // Makes sure that InsertSlot cannot fail for want of memory.
    bool ReserveSlot();
    // Inserts an empty cell before `slot` (0 ... slotCount()) in every row.
    bool InsertSlot(int slot);
    // Sets a cell's text; false when the cell is out of range or memory runs out, leaving the
    // old text in place.
    bool SetText(int row, int slot, std::string_view text);
    // The same for a NUL-terminated text (nullptr: empty). A short text for an empty cell, the
    // way a list view's cells are mostly filled, is appended without the general bookkeeping.
    bool SetCString(int row, int slot, const char* text);
    // The cell's bytes, valid until the table next changes; empty when out of range.
    std::string_view Text(int row, int slot) const;

    // Bytes allocated for the arena and the cell index.
    std::size_t MemoryBytes() const;

private:
    bool ValidCell(int row, int slot) const;
    std::size_t CellIndex(int row, int slot) const;
    std::size_t RecordSize(std::uint32_t offset) const;
    bool Compact();

    PodBuffer<char> arena_;
    PodBuffer<std::uint32_t> cells_;
    std::size_t abandoned_ = 0;  // bytes of the arena that no cell refers to any more
    int rows_ = 0;
    int slots_ = 1;
};

}  // namespace platform
