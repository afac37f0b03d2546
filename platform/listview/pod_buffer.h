// The growable buffers under the list view's storage. Plain C++; nothing here throws, and
// growing reports failure as false.
#pragma once

#include <cstddef>
#include <cstdint>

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
    bool Reserve(std::size_t count) { return count <= capacity_ || Grow(count); }
    // Sets the size; the capacity must already hold it.
    void SetSize(std::size_t count) {
        size_ = count;
        if (count > populated_) PopulateAhead();
    }

private:
    bool Grow(std::size_t count);
    void PopulateAhead();

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t populated_ = 0;  // values below this are known to have their pages mapped
};

}  // namespace platform
