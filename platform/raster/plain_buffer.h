// The growable arrays under a polygon batch, over malloc and realloc rather than operator new:
// the process's policy for large blocks (platform/memory) keeps the last large block released
// through operator new for the model's next transform, and a paint's storage must not take
// that place. Nothing here throws; running out of memory is reported as false.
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
    // Storage written only in part, in scattered places, is better kept in small pages.
    enum Pages { kLargePages, kSmallPages };
    PlainBuffer() = default;
    explicit PlainBuffer(Pages pages) : largePages_(pages == kLargePages) {}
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
        std::swap(largePages_, other.largePages_);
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
        if (largePages_) AskForLargePages(moved, wanted * sizeof(T));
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
    // A paint's batch is written whole at once and kept from paint to paint: 2 MB pages fault
    // it in with a few hundred times fewer faults, once. Only the whole large pages inside are
    // named; a refusal changes nothing. The model itself stays on small pages: on a virtual
    // machine that takes free memory back, fresh large pages made a first load slower.
    static void AskForLargePages(void* block, std::size_t bytes) {
        constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
        if (bytes < 4 * kLargePage) return;
        const auto begin = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
        const std::uintptr_t end = (begin + bytes) & ~(kLargePage - 1);
        if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool largePages_ = true;
};

}  // namespace raster
