#include "platform/listview/cell_table.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace platform {

namespace {

// Texts shorter than this take one length byte; longer ones the marker and four bytes.
constexpr std::size_t kShortLength = 255;
constexpr std::size_t kLongPrefix = 1 + sizeof(std::uint32_t);
// Cells hold 32-bit offsets, which bounds the arena.
constexpr std::size_t kArenaLimit = std::numeric_limits<std::uint32_t>::max();
// Abandoned bytes are reclaimed once they outweigh the live ones and are worth a copy.
constexpr std::size_t kCompactionFloor = 64 * 1024;
// A growing buffer has its pages mapped this far ahead of its end in one call, instead of
// one page fault every four kilobytes; at most this much is resident before it is used.
constexpr std::size_t kPopulateStep = 1024 * 1024;

std::size_t RecordSizeFor(std::size_t length) {
    return length < kShortLength ? 1 + length : kLongPrefix + length;
}

void WriteRecord(char* at, std::string_view text) {
    const std::size_t length = text.size();
    if (length < kShortLength) {
        at[0] = static_cast<char>(length);
        std::memmove(at + 1, text.data(), length);
        return;
    }
    const auto stored = static_cast<std::uint32_t>(length);
    at[0] = static_cast<char>(kShortLength);
    std::memcpy(at + 1, &stored, sizeof stored);
    std::memmove(at + kLongPrefix, text.data(), length);
}

std::string_view ReadRecord(const char* at) {
    const auto first = static_cast<unsigned char>(at[0]);
    if (first < kShortLength) return {at + 1, first};
    std::uint32_t length;
    std::memcpy(&length, at + 1, sizeof length);
    return {at + kLongPrefix, length};
}

}  // namespace

template <typename T>
PodBuffer<T>::~PodBuffer() {
    std::free(data_);
}

template <typename T>
PodBuffer<T>::PodBuffer(PodBuffer&& other) noexcept
    : data_(other.data_),
      size_(other.size_),
      capacity_(other.capacity_),
      populated_(other.populated_) {
    other.data_ = nullptr;
    other.size_ = other.capacity_ = other.populated_ = 0;
}

template <typename T>
PodBuffer<T>& PodBuffer<T>::operator=(PodBuffer&& other) noexcept {
    if (this != &other) {
        std::free(data_);
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        populated_ = other.populated_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = other.populated_ = 0;
    }
    return *this;
}

template <typename T>
bool PodBuffer<T>::Reserve(std::size_t count) {
    if (count <= capacity_) return true;
    const std::size_t limit = std::numeric_limits<std::size_t>::max() / sizeof(T);
    if (count > limit) return false;
    std::size_t grown = capacity_ + capacity_ / 2;
    if (grown > limit) grown = limit;
    const std::size_t wanted = count > grown ? count : (grown < 16 ? 16 : grown);
    void* moved = std::realloc(data_, wanted * sizeof(T));
    if (!moved) return false;
    data_ = static_cast<T*>(moved);
    capacity_ = wanted;
    return true;
}

template <typename T>
void PodBuffer<T>::PopulateAhead() {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t end = begin + capacity_ * sizeof(T);
    const std::uintptr_t from = (begin + size_ * sizeof(T)) & ~(page - 1);
    std::uintptr_t to = from + kPopulateStep;
    if (to > end) to = end & ~(page - 1);
    // Small buffers, and systems without the call, fault their pages in as they are written.
    if (capacity_ * sizeof(T) < kPopulateStep || to <= from ||
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) {
        populated_ = capacity_;
        return;
    }
    populated_ = (to - begin) / sizeof(T);
}

template class PodBuffer<char>;
template class PodBuffer<std::uint32_t>;

CellTable::CellTable() {
    // Offset 0 is the one shared empty text that every new cell starts with.
    if (arena_.Reserve(1)) {
        arena_[0] = 0;
        arena_.SetSize(1);
    }
}

bool CellTable::ValidCell(int row, int slot) const {
    return row >= 0 && row < rows_ && slot >= 0 && slot < slots_;
}

std::size_t CellTable::CellIndex(int row, int slot) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(slots_) +
           static_cast<std::size_t>(slot);
}

std::size_t CellTable::RecordSize(std::uint32_t offset) const {
    return RecordSizeFor(ReadRecord(arena_.data() + offset).size());
}

bool CellTable::ReserveRow(std::size_t length) {
    if (arena_.size() == 0 || rows_ == std::numeric_limits<int>::max()) return false;
    const std::size_t record = RecordSizeFor(length);
    if (length > kArenaLimit || arena_.size() > kArenaLimit - record) return false;
    const auto slots = static_cast<std::size_t>(slots_);
    const auto rows = static_cast<std::size_t>(rows_) + 1;
    if (rows > std::numeric_limits<std::size_t>::max() / slots) return false;
    return cells_.Reserve(rows * slots) && arena_.Reserve(arena_.size() + record);
}

bool CellTable::InsertRow(int row) {
    if (row < 0 || row > rows_ || !ReserveRow(0)) return false;
    const auto slots = static_cast<std::size_t>(slots_);
    const std::size_t at = static_cast<std::size_t>(row) * slots;
    const std::size_t total = static_cast<std::size_t>(rows_) * slots;
    std::memmove(cells_.data() + at + slots, cells_.data() + at,
                 (total - at) * sizeof(std::uint32_t));
    std::memset(cells_.data() + at, 0, slots * sizeof(std::uint32_t));
    cells_.SetSize(total + slots);
    ++rows_;
    return true;
}

bool CellTable::ReserveSlot() {
    if (slots_ == std::numeric_limits<int>::max()) return false;
    const auto rows = static_cast<std::size_t>(rows_);
    const auto newSlots = static_cast<std::size_t>(slots_) + 1;
    if (rows != 0 && rows > std::numeric_limits<std::size_t>::max() / newSlots) return false;
    return cells_.Reserve(rows * newSlots);
}

bool CellTable::InsertSlot(int slot) {
    if (slot < 0 || slot > slots_ || !ReserveSlot()) return false;
    const auto oldSlots = static_cast<std::size_t>(slots_);
    const std::size_t newSlots = oldSlots + 1;
    const auto rows = static_cast<std::size_t>(rows_);
    // Rows move towards the end, so spreading them out from the last one never overwrites a
    // row that has yet to move.
    std::uint32_t* cells = cells_.data();
    const auto at = static_cast<std::size_t>(slot);
    for (std::size_t r = rows; r-- > 0;) {
        std::uint32_t* from = cells + r * oldSlots;
        std::uint32_t* to = cells + r * newSlots;
        std::memmove(to + at + 1, from + at, (oldSlots - at) * sizeof(std::uint32_t));
        std::memmove(to, from, at * sizeof(std::uint32_t));
        to[at] = 0;
    }
    cells_.SetSize(rows * newSlots);
    ++slots_;
    return true;
}

bool CellTable::SetText(int row, int slot, std::string_view text) {
    if (!ValidCell(row, slot) || arena_.size() == 0) return false;
    const std::size_t index = CellIndex(row, slot);
    const std::uint32_t old = cells_[index];
    const std::size_t oldSize = old != 0 ? RecordSize(old) : 0;
    const std::size_t record = RecordSizeFor(text.size());
    if (text.empty()) {
        cells_[index] = 0;
        abandoned_ += oldSize;
    } else if (record <= oldSize) {
        // Rewriting in place; the record's tail is left unused.
        WriteRecord(arena_.data() + old, text);
        abandoned_ += oldSize - record;
    } else {
        if (text.size() > kArenaLimit || arena_.size() > kArenaLimit - record) return false;
        // A text taken from this very arena must survive the arena moving.
        const char* base = arena_.data();
        const bool inside = !std::less<const char*>()(text.data(), base) &&
                            std::less<const char*>()(text.data(), base + arena_.size());
        const std::size_t sourceOffset = inside ? static_cast<std::size_t>(text.data() - base) : 0;
        if (!arena_.Reserve(arena_.size() + record)) return false;
        if (inside) text = {arena_.data() + sourceOffset, text.size()};
        const std::size_t at = arena_.size();
        WriteRecord(arena_.data() + at, text);
        arena_.SetSize(at + record);
        cells_[index] = static_cast<std::uint32_t>(at);
        abandoned_ += oldSize;
    }
    if (abandoned_ > kCompactionFloor && abandoned_ > arena_.size() - abandoned_) Compact();
    return true;
}

bool CellTable::SetCString(int row, int slot, const char* text) {
    if (!text) return SetText(row, slot, {});
    const std::size_t length = std::strlen(text);
    if (!ValidCell(row, slot) || arena_.size() == 0) return false;
    const std::size_t index = CellIndex(row, slot);
    const std::size_t at = arena_.size();
    const char* base = arena_.data();
    const bool inside =
        !std::less<const char*>()(text, base) && std::less<const char*>()(text, base + at);
    // An empty cell taking a short text with room at the arena's end, as when a table is
    // filled: the record is appended without the general path's bookkeeping.
    if (cells_[index] != 0 || inside || length == 0 || length >= kShortLength ||
        arena_.capacity() - at <= length || at > kArenaLimit - kShortLength) {
        return SetText(row, slot, std::string_view(text, length));
    }
    char* out = arena_.data() + at;
    out[0] = static_cast<char>(length);
    std::memcpy(out + 1, text, length);
    arena_.SetSize(at + 1 + length);
    cells_[index] = static_cast<std::uint32_t>(at);
    if (abandoned_ > kCompactionFloor && abandoned_ > arena_.size() - abandoned_) Compact();
    return true;
}

std::string_view CellTable::Text(int row, int slot) const {
    if (!ValidCell(row, slot) || arena_.size() == 0) return {};
    return ReadRecord(arena_.data() + cells_[CellIndex(row, slot)]);
}

bool CellTable::Compact() {
    PodBuffer<char> packed;
    if (!packed.Reserve(arena_.size() - abandoned_)) return false;
    packed[0] = 0;
    std::size_t used = 1;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const std::uint32_t offset = cells_[i];
        if (offset == 0) continue;
        const std::size_t size = RecordSize(offset);
        std::memcpy(packed.data() + used, arena_.data() + offset, size);
        cells_[i] = static_cast<std::uint32_t>(used);
        used += size;
    }
    packed.SetSize(used);
    arena_ = std::move(packed);
    abandoned_ = 0;
    return true;
}

std::size_t CellTable::MemoryBytes() const {
    return arena_.capacity() + cells_.capacity() * sizeof(std::uint32_t);
}

}  // namespace platform
