// The process's allocation policy for large blocks: storage of many megabytes taken through
// operator new (the vertex list, a transform's staging list) is asked to be backed by 2 MB
// pages where the system offers them on request; the list view's arenas grow with realloc and
// keep malloc's pages. Such a block is written whole soon after it is
// allocated, and with small pages most of that time went to faulting in one 4 KB page after
// another. Small allocations are untouched, and every block is still malloc's.
//
// The last large block released is kept, with its pages, for the next large request of about
// its size: every transform collects the whole model in a staging list of the same size and
// releases it again, and without this each one would fault in hundreds of megabytes of fresh
// pages. At most one block is kept; the one it replaces goes back to the system.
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

#include "platform/memory/large_blocks.h"

#ifndef VELTRANO_ASAN

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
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

std::mutex keptLock;
void* kept = nullptr;
std::size_t keptBytes = 0;

// The kept block, if it holds `size` bytes without wasting more than half as much again.
void* TakeKept(std::size_t size) {
    std::lock_guard<std::mutex> hold(keptLock);
    if (kept == nullptr || keptBytes < size || keptBytes - size > size / 2) return nullptr;
    void* block = kept;
    kept = nullptr;
    keptBytes = 0;
    return block;
}

void Release(void* block) {
    if (block == nullptr) return;
    const std::size_t usable = malloc_usable_size(block);
    if (usable < kLargeBlock) {
        std::free(block);
        return;
    }
    void* replaced;
    {
        std::lock_guard<std::mutex> hold(keptLock);
        replaced = kept;
        kept = block;
        keptBytes = usable;
    }
    std::free(replaced);
}

}  // namespace

namespace platform {

int KeptLargeBlocks() {
    std::lock_guard<std::mutex> hold(keptLock);
    return kept != nullptr ? 1 : 0;
}

}  // namespace platform

void* operator new(std::size_t size) {
    if (size == 0) {
        size = 1;
    }
    if (size >= kLargeBlock) {
        if (void* block = TakeKept(size)) return block;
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

void operator delete(void* block) noexcept { Release(block); }

void operator delete(void* block, std::size_t) noexcept { Release(block); }

#else

namespace platform {

int KeptLargeBlocks() { return 0; }

}  // namespace platform

#endif  // VELTRANO_ASAN
