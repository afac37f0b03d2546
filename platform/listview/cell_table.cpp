/*
 * Keeps a table of texts as a row-major array of text numbers, with the texts themselves in a
 * pool, so cells that the pool finds equal share one number. Cells take 1, 2 or 4 bytes each, one
 * width for the whole table, widened before a number that needs more is stored. Setting a text
 * looks it up, adds it if absent, then writes its number. Inserting rows or slots reserves space
 * first, so a failed reservation leaves the counts and cells as they were.
 */
#include "platform/listview/cell_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform {

namespace {

// 255 still fits one byte, 256 takes two and 65536 takes four.
int WidthFor(std::uint32_t number) { return number <= 0xFFu ? 1 : number <= 0xFFFFu ? 2 : 4; }

}  // namespace

bool CellTable::WidenFor(std::uint32_t number) {
    const int width = WidthFor(number);
    if (width <= width_) return true;
    const std::size_t count = CellCount();
    // Four is the widest cell, so this bound keeps the product below from overflowing at any
    // width.
    if (count > std::numeric_limits<std::size_t>::max() / 4) return false;
    if (!cells_.Reserve(count * static_cast<std::size_t>(width))) return false;
    // From the last cell to the first, so that no cell is overwritten before it has moved.
    const int oldWidth = width_;
    // Reading and writing go by width_, so it is switched around each cell. Going from 1 to 2
    // bytes, cell 5 moves from byte 5 to bytes 10 and 11.
    for (std::size_t i = count; i-- > 0;) {
        width_ = oldWidth;
        const std::uint32_t value = Cell(i);
        width_ = width;
        PutCell(i, value);
    }
    width_ = width;
    cells_.SetSize(count * static_cast<std::size_t>(width));
    return true;
}

bool CellTable::ReserveRow(std::size_t length) {
    if (rows_ == std::numeric_limits<int>::max()) return false;
    const auto slots = static_cast<std::size_t>(slots_);
    const auto rows = static_cast<std::size_t>(rows_) + 1;
    // The division needs slots_ to be at least 1.
    if (rows > std::numeric_limits<std::size_t>::max() / 4 / slots) return false;
    // As if the row's text were new and its number needed wider cells.
    const auto width = static_cast<std::size_t>(
        length == 0 ? width_ : std::max(width_, WidthFor(texts_.NextNumber())));
    return cells_.Reserve(rows * slots * width) && (length == 0 || texts_.Reserve(length));
}

bool CellTable::InsertRow(int row) {
    if (row < 0 || row > rows_ || !ReserveRow(0)) return false;
    const auto width = static_cast<std::size_t>(width_);
    const std::size_t rowBytes = static_cast<std::size_t>(slots_) * width;
    const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
    const std::size_t total = CellCount() * width;
    // With 2-byte cells, 3 slots and 4 rows, inserting at row 1 moves 18 bytes from offset 6 to
    // 12. The ranges overlap, hence memmove.
    std::memmove(cells_.data() + at + rowBytes, cells_.data() + at, total - at);
    std::memset(cells_.data() + at, 0, rowBytes);
    cells_.SetSize(total + rowBytes);
    ++rows_;
    return true;
}

// The slots stay. Width can return to 1 because the new pool starts without the old texts.
void CellTable::DeleteAllRows() {
    cells_ = TableBuffer<std::uint8_t>();
    texts_ = TextPool();
    width_ = 1;
    rows_ = 0;
    usesCounted_ = false;
}

template <typename Number>
void CellTable::CountUsesAt() {
    const std::size_t count = CellCount();
    for (std::size_t i = 0; i < count; ++i) texts_.Use(CellAt<Number>(i));
}

// Forgetting first keeps a repeated count from adding to the last. The width is chosen once,
// outside the loop over the cells.
void CellTable::CountUses() {
    texts_.ForgetUses();
    switch (width_) {
    case 1: CountUsesAt<std::uint8_t>(); break;
    case 2: CountUsesAt<std::uint16_t>(); break;
    default: CountUsesAt<std::uint32_t>(); break;
    }
    usesCounted_ = true;
}

bool CellTable::ReserveSlot() {
    if (slots_ == std::numeric_limits<int>::max()) return false;
    const auto rows = static_cast<std::size_t>(rows_);
    const auto newSlots = static_cast<std::size_t>(slots_) + 1;
    if (rows != 0 && rows > std::numeric_limits<std::size_t>::max() / 4 / newSlots) return false;
    return cells_.Reserve(rows * newSlots * static_cast<std::size_t>(width_));
}

bool CellTable::InsertSlot(int slot) {
    if (slot < 0 || slot > slots_ || !ReserveSlot()) return false;
    const auto width = static_cast<std::size_t>(width_);
    const std::size_t oldRow = static_cast<std::size_t>(slots_) * width;
    const std::size_t newRow = oldRow + width;
    const auto rows = static_cast<std::size_t>(rows_);
    const std::size_t at = static_cast<std::size_t>(slot) * width;
    // Rows move towards the end, so spreading them out from the last one never overwrites a
    // row that has yet to move.
    std::uint8_t* cells = cells_.data();
    for (std::size_t r = rows; r-- > 0;) {
        std::uint8_t* from = cells + r * oldRow;
        std::uint8_t* to = cells + r * newRow;
        // The tail must go before the head. With 1-byte cells, 3 slots and slot 2, row 1 moves
        // from byte 3 to 4, and its head would overwrite the tail at byte 5.
        std::memmove(to + at + width, from + at, oldRow - at);
        std::memmove(to, from, at);
        std::memset(to + at, 0, width);
    }
    cells_.SetSize(rows * newRow);
    ++slots_;
    return true;
}

bool CellTable::SetText(int row, int slot, std::string_view text) {
    if (!IsCell(row, slot)) return false;
    return Place(CellIndex(row, slot), text, texts_.Find(text));
}

bool CellTable::Place(std::size_t index, std::string_view text, std::uint32_t number) {
    if (number == TextPool::kNone) {
        // Widening comes before adding, so if it fails the pool gains no text that no cell uses.
        if (!WidenFor(texts_.NextNumber())) return false;
        number = texts_.Add(text);
        if (number == TextPool::kNone) return false;
    }
    PlaceKnown(index, number);
    return true;
}

bool CellTable::AppendRowWithNewText(const char* text) {
    const std::string_view bytes = text ? std::string_view(text) : std::string_view();
    // Reserves for the row, the text and wider cells together, so a shortage shows before the row
    // exists.
    if (!ReserveRow(bytes.size()) || !InsertRow(rows_)) return false;
    return SetText(rows_ - 1, 0, bytes);
}

bool CellTable::SetCStringAnyText(int row, int slot, const char* text) {
    // A null text is stored as an empty one; a position outside the table makes SetText return
    // false.
    if (!text || !IsCell(row, slot)) return SetText(row, slot, {});
    const std::size_t length = std::strlen(text);
    if (length == 0 || length > ShortKey::kShortText) {
        return SetText(row, slot, std::string_view(text, length));
    }
    // A short text is looked up by its packed bytes.
    return Place(CellIndex(row, slot), std::string_view(text, length),
                 texts_.Find(ShortKey::Of(text, length)));
}

std::string_view CellTable::Text(int row, int slot) const {
    if (!IsCell(row, slot)) return {};
    return texts_.Text(Cell(CellIndex(row, slot)));
}

std::size_t CellTable::MemoryBytes() const { return cells_.capacity() + texts_.MemoryBytes(); }

}  // namespace platform
