// The growable array under the platform's large tables (a paint's batches, the list view's
// cells and texts): trivially copyable values over malloc and realloc, so that a large array
// grows by remapping its pages where realloc can, without a copy. Nothing here throws; running
// out of memory is reported as false, or null.
//
// Its fresh pages come in as they are written, one fault every 4 KB page, unless it is made to
// map them ahead (Paging::kMappedAhead): then whenever its size passes what is mapped, the next
// megabyte of its room is mapped in one call, so the room past the size costs address space,
// not memory. A buffer whose room another thread brings in (FaultIn) maps nothing itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "platform/memory/page_faulting.h"

namespace platform {

enum class Paging { kAsWritten, kMappedAhead };

// The growth rule of every buffer: `block` of `capacity` values of `valueBytes` bytes grown by
// half again at least, to room for `held` + `more` values; false, the block as it was, when
// that many values could not be held or memory runs out.
bool GrowBlock(void*& block, std::size_t& capacity, std::size_t held, std::size_t more,
               std::size_t valueBytes);

template <typename T, Paging kPaging = Paging::kAsWritten>
class GrowableBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    GrowableBuffer() = default;
    ~GrowableBuffer() { std::free(data_); }
    GrowableBuffer(const GrowableBuffer&) = delete;
    GrowableBuffer& operator=(const GrowableBuffer&) = delete;
    GrowableBuffer(GrowableBuffer&& other) noexcept { Swap(other); }
    GrowableBuffer& operator=(GrowableBuffer&& other) noexcept {
        Swap(other);
        return *this;
    }
    void Swap(GrowableBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(mapped_, other.mapped_);
    }

    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    // Room for at least `count` values, growing by half again at least; false, keeping what
    // it holds, when memory runs out.
    bool Reserve(std::size_t count) { return count <= capacity_ || GrowBy(0, count); }
    // Sets the size; the capacity must already hold it.
    void SetSize(std::size_t count) {
        size_ = count;
        MapAheadOfSize();
    }
    // Cuts the size back to `count`, no more than it is.
    void Shrink(std::size_t count) { size_ = count < size_ ? count : size_; }
    void Clear() { size_ = 0; }
    // Appends `count` values, or returns false with nothing appended.
    bool Append(const T* values, std::size_t count) {
        if (count > capacity_ - size_ && !GrowBy(size_, count)) return false;
        for (std::size_t i = 0; i < count; ++i) data_[size_ + i] = values[i];
        size_ += count;
        MapAheadOfSize();
        return true;
    }
    bool PushBack(const T& value) { return Append(&value, 1); }
    // Room for `count` more values at the end, counted as held, for the caller to write; null,
    // with nothing added, when memory runs out.
    T* Extend(std::size_t count) {
        if (count > capacity_ - size_ && !GrowBy(size_, count)) return nullptr;
        T* room = data_ + size_;
        size_ += count;
        MapAheadOfSize();
        return room;
    }

    // The storage's place and size, for FaultIn.
    struct Room {
        std::uintptr_t begin = 0;
        std::size_t bytes = 0;
    };
    Room Storage() const {
        return Room{reinterpret_cast<std::uintptr_t>(data_), capacity_ * sizeof(T)};
    }
    // Maps the pages of part `part` of `parts` equal parts of the room, on another thread than
    // the one writing there, so that the writes find them in memory. Safe beside those writes,
    // and even once the storage has moved: the call changes no byte of memory. Where the system
    // cannot map them so, the pages come in as they are written.
    static void FaultIn(Room room, std::size_t part, std::size_t parts) {
        if (parts == 0 || part >= parts || room.begin == 0) return;
        const std::size_t share = room.bytes / parts;
        char* const begin = reinterpret_cast<char*>(room.begin);
        PopulatePages(begin + share * part,
                      part + 1 == parts ? begin + room.bytes : begin + share * (part + 1));
    }

private:
    // Room for `more` values past the first `held`; the growth itself stays out of the callers'
    // way, in growable_buffer.cpp, since they add a few values at a time.
    bool GrowBy(std::size_t held, std::size_t more) {
        void* block = data_;
        if (!GrowBlock(block, capacity_, held, more, sizeof(T))) return false;
        data_ = static_cast<T*>(block);
        return true;
    }
    // A buffer that maps ahead maps this much of its room at a time: at most this much is
    // resident before it is used.
    static constexpr std::size_t kMapStep = std::size_t{1} << 20;

    void MapAheadOfSize() {
        if constexpr (kPaging == Paging::kMappedAhead) {
            if (size_ > mapped_) MapAhead();
        }
    }
    void MapAhead() {
        const std::size_t room = capacity_ * sizeof(T);
        const std::size_t from = size_ * sizeof(T);
        const std::size_t to = room - from < kMapStep ? room : from + kMapStep;
        char* const begin = reinterpret_cast<char*>(data_);
        // Small buffers, and systems without the call, take their pages as they are written.
        if (room < kMapStep || !PopulatePages(begin + from, begin + to)) {
            mapped_ = capacity_;
            return;
        }
        mapped_ = to / sizeof(T);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // With kMappedAhead, the values below this count have their pages mapped; a buffer of the
    // other kind keeps no count, and is no larger than its three words.
    struct NoCount {};
    [[no_unique_address]] std::conditional_t<kPaging == Paging::kMappedAhead, std::size_t, NoCount>
        mapped_{};
};

}  // namespace platform
