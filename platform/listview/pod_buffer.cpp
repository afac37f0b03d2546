#include "platform/listview/pod_buffer.h"

#include "platform/listview/text_pool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>

namespace platform {

namespace {

// A growing buffer has its pages mapped this far ahead of its end in one call, instead of
// one page fault every four kilobytes; at most this much is resident before it is used.
constexpr std::size_t kPopulateStep = 1024 * 1024;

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
bool PodBuffer<T>::Grow(std::size_t count) {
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
template class PodBuffer<std::uint8_t>;
template class PodBuffer<std::uint64_t>;
template class PodBuffer<TextPool::Slot>;

}  // namespace platform
