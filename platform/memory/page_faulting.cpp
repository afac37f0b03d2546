/*
 * Brings pages in ahead of their use, by one madvise call or, in FaultInPages, by writing to each
 * page when that call is refused or not available.
 */
#include "platform/memory/page_faulting.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Pages are at least this size: a write every this many bytes reaches each of them.
constexpr std::uintptr_t kLeastPageBytes = 4096;

void WriteEachPage(char* begin, char* end) {
    // Rounding up leaves a page begun before the range to the part before it: 5000 to 13000 writes
    // at 8192 and 12288.
    const auto first =
        (reinterpret_cast<std::uintptr_t>(begin) + kLeastPageBytes - 1) & ~(kLeastPageBytes - 1);
    // Volatile keeps the compiler from dropping these stores.
    volatile char* const at = begin;
    for (std::uintptr_t page = first; page < reinterpret_cast<std::uintptr_t>(end);
         page += kLeastPageBytes) {
        at[page - reinterpret_cast<std::uintptr_t>(begin)] = 0;
    }
}

}  // namespace

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
bool PopulatePages(void* begin, void* end) {
    static const auto kPageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (kPageBytes == 0 || (kPageBytes & (kPageBytes - 1)) != 0) return false;
    const auto first =
        (reinterpret_cast<std::uintptr_t>(begin) + kPageBytes - 1) & ~(kPageBytes - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(end) + kPageBytes - 1) & ~(kPageBytes - 1);
    // A range in which no page begins counts as done, so FaultInPages does not fall back to
    // writing.
    return first >= last ||
           madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
}
#else
bool PopulatePages(void*, void*) { return false; }
#endif

void FaultInPages(char* begin, char* end) {
    if (begin < end && !PopulatePages(begin, end)) WriteEachPage(begin, end);
}

}  // namespace platform
