// The allocation policy as the system sees it: a block of many megabytes lies in memory marked
// for large pages, a smaller one does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANO_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANO_TEST_ASAN 1
#endif

// The VmFlags of the mapping that holds the address, from /proc/self/smaps; empty if none does.
std::string FlagsOfMappingHolding(const void* address) {
    const auto target = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t begin = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = target >= begin && target < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return {};
}

bool MarkedForLargePages(const void* address) {
    return FlagsOfMappingHolding(address).find(" hg") != std::string::npos;
}

// Whether the system gives large pages to memory that asks for them.
bool SystemOffersLargePages() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return !text.empty() && text.find("[never]") == std::string::npos;
}

TEST(LargeBlockPages, OnlyLargeBlocksAreMarked) {
#ifdef VELTRANO_TEST_ASAN
    GTEST_SKIP() << "the policy is left out under AddressSanitizer";
#endif
    if (!SystemOffersLargePages()) GTEST_SKIP() << "this system offers no large pages";
    struct Case {
        std::size_t bytes;
        bool marked;
    };
    for (const Case c : {Case{64u << 20, true}, Case{4u << 20, false}, Case{1000, false}}) {
        SCOPED_TRACE(c.bytes);
        const std::unique_ptr<char[]> block(new char[c.bytes]);
        // The middle of the block: a large block's ends may lie outside its whole large pages.
        const char* middle = block.get() + c.bytes / 2;
        ASSERT_FALSE(FlagsOfMappingHolding(middle).empty());
        EXPECT_EQ(MarkedForLargePages(middle), c.marked);
    }
}

}  // namespace
