// The growable arrays under a polygon batch, over malloc and realloc: a large array grows by
// remapping its pages where realloc can, without a copy. Nothing here throws; running out of
// memory is reported as false.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <utility>

namespace raster {

template <typename T>
class PlainBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PlainBuffer() = default;
    ~PlainBuffer() { std::free(data_); }
    PlainBuffer(const PlainBuffer&) = delete;
    PlainBuffer& operator=(const PlainBuffer&) = delete;
    PlainBuffer(PlainBuffer&& other) noexcept { Swap(other); }
    PlainBuffer& operator=(PlainBuffer&& other) noexcept {
        Swap(other);
        return *this;
    }
    void Swap(PlainBuffer& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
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
    bool Reserve(std::size_t count) {
        if (count <= capacity_) return true;
        constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max() / sizeof(T);
        if (count > kMost) return false;
        const std::size_t grown = capacity_ > kMost / 3 * 2 ? kMost : capacity_ + capacity_ / 2;
        const std::size_t wanted = count > grown ? count : (grown < 16 ? 16 : grown);
        void* moved = std::realloc(data_, wanted * sizeof(T));
        if (moved == nullptr) return false;
        data_ = static_cast<T*>(moved);
        capacity_ = wanted;
        return true;
    }
    // Appends `count` values, or returns false with nothing appended.
    bool Append(const T* values, std::size_t count) {
        if (count > capacity_ - size_ && !Reserve(size_ + count)) return false;
        for (std::size_t i = 0; i < count; ++i) data_[size_ + i] = values[i];
        size_ += count;
        return true;
    }
    bool PushBack(const T& value) { return Append(&value, 1); }
    // Room for `count` more values at the end, counted as held, for the caller to write; null,
    // with nothing added, when memory runs out.
    T* Extend(std::size_t count) {
        if (count > capacity_ - size_ && !Reserve(size_ + count)) return nullptr;
        T* room = data_ + size_;
        size_ += count;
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
    // Brings in the pages of part `part` of `parts` equal parts of the room, keeping what they
    // hold, so that writes there later find them in memory. Safe beside writes to the same
    // storage, and even once the storage has moved: the call changes no byte of memory. Where
    // the system lacks it, the pages come in as they are written.
    static void FaultIn(Room room, std::size_t part, std::size_t parts) {
        if (parts == 0 || part >= parts || room.begin == 0) return;
        constexpr std::uintptr_t kPage = 4096;
        const std::size_t share = room.bytes / parts;
        const std::uintptr_t from = (room.begin + share * part + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t to =
            (part + 1 == parts ? room.begin + room.bytes : room.begin + share * (part + 1)) &
            ~(kPage - 1);
#if defined(MADV_POPULATE_WRITE)
        if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
        (void)from;
        (void)to;
#endif
    }
    // Cuts the size back to `count`, no more than it is.
    void Shrink(std::size_t count) { size_ = count < size_ ? count : size_; }
    void Clear() { size_ = 0; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace raster
