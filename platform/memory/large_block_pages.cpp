// The process's allocation policy for large blocks: storage of many megabytes taken through
// operator new (the vertex list) is asked to be backed by 2 MB pages where the system offers
// them on request; the list view's arenas grow with realloc and keep malloc's pages. Such a
// block is written whole soon after it is allocated, and with small pages most of that time
// went to faulting in one 4 KB page after another. Small allocations are untouched, and every
// block is still malloc's, handed back to it when released.
//
// Linked only into programs that run the viewer. Left out under AddressSanitizer, whose own
// operator new must see every allocation.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANO_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANO_ASAN 1
#endif

#ifndef VELTRANO_ASAN

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block holds at most a few large pages; not worth the call.
constexpr std::size_t kLargeBlock = std::size_t{8} << 20;

// Only the whole large pages inside the block are named; a refusal changes nothing.
void AskForLargePages(void* block, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (begin + size) & ~(kHugePage - 1);
    if (first < end) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    for (;;) {
        if (void* block = std::malloc(size)) {
            if (size >= kLargeBlock) {
                AskForLargePages(block, size);
            }
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

void operator delete(void* block) noexcept { std::free(block); }

void operator delete(void* block, std::size_t) noexcept { std::free(block); }

#endif  // VELTRANO_ASAN
