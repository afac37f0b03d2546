#include "scene/model_pages.h"

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Pages are at least this size: a write every this many bytes reaches each of them.
constexpr std::uintptr_t kLeastPageBytes = 4096;

void WriteEachPage(char* begin, char* end) {
    const auto first =
        (reinterpret_cast<std::uintptr_t>(begin) + kLeastPageBytes - 1) & ~(kLeastPageBytes - 1);
    volatile char* const at = begin;
    for (std::uintptr_t page = first; page < reinterpret_cast<std::uintptr_t>(end);
         page += kLeastPageBytes) {
        at[page - reinterpret_cast<std::uintptr_t>(begin)] = 0;
    }
}

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
// Maps the pages in one call; false where the system cannot (a kernel before 5.14 refuses the
// advice), and the pages are then written one by one.
bool PopulateForWriting(char* begin, char* end) {
    static const auto kPageBytes = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (kPageBytes == 0 || (kPageBytes & (kPageBytes - 1)) != 0) return false;
    const auto first =
        (reinterpret_cast<std::uintptr_t>(begin) + kPageBytes - 1) & ~(kPageBytes - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(end) + kPageBytes - 1) & ~(kPageBytes - 1);
    return first >= last ||
           madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
}
#else
bool PopulateForWriting(char*, char*) { return false; }
#endif

}  // namespace

void FaultInPages(char* begin, char* end) {
    if (begin < end && !PopulateForWriting(begin, end)) WriteEachPage(begin, end);
}
