// The platform's growable buffer and its page helper: growth that fails keeps what the buffer
// holds, pages brought in change no byte, and a room brought in by parts has every page in.
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "platform/memory/growable_buffer.h"
#include "platform/memory/page_faulting.h"

namespace {

using platform::GrowableBuffer;

TEST(GrowableBuffer, GrowsByHalfAgainAndRefusesWhatNoBlockCouldHold) {
    GrowableBuffer<std::uint32_t> buffer;
    const std::uint32_t values[] = {1, 2, 3};
    ASSERT_TRUE(buffer.Append(values, 3));
    // capacity before, count asked for, capacity after
    const std::size_t growth[][3] = {{3, 4, 16}, {16, 17, 24}, {24, 100, 100}, {100, 101, 150}};
    EXPECT_EQ(buffer.capacity(), 3u);
    for (const auto& [before, count, after] : growth) {
        ASSERT_EQ(buffer.capacity(), before);
        ASSERT_TRUE(buffer.Reserve(count));
        EXPECT_EQ(buffer.capacity(), after) << "after " << before << " asked for " << count;
    }

    const std::size_t most = static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max()) /
                             sizeof(std::uint32_t);
    EXPECT_FALSE(buffer.Reserve(most + 1));
    // Counts whose sum with the size wraps around must not pass for small ones.
    EXPECT_EQ(buffer.Extend(std::numeric_limits<std::size_t>::max() - 1), nullptr);
    EXPECT_EQ(buffer.Extend(most), nullptr);
    EXPECT_FALSE(buffer.Append(values, std::numeric_limits<std::size_t>::max()));
    ASSERT_EQ(buffer.size(), 3u);
    EXPECT_EQ(buffer[0], 1u);
    EXPECT_EQ(buffer.back(), 3u);
}

TEST(PopulatePages, ChangesNoByte) {
    std::vector<unsigned char> bytes(256 * 1024);
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(1));
    const std::vector<unsigned char> before = bytes;
    platform::PopulatePages(bytes.data() + 1, bytes.data() + bytes.size() - 1);
    EXPECT_EQ(bytes, before);
}

// Fresh pages, mapped but never touched, then brought in by FaultIn in parts that do not fall on
// page boundaries: none is left out where two parts meet, nor at the end.
TEST(GrowableBuffer, FaultInByPartsBringsInEveryPage) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 96;
    void* block =
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    char* const begin = static_cast<char*>(block);
    if (!platform::PopulatePages(begin, begin + page)) {
        munmap(block, pages * page);
        GTEST_SKIP() << "this system maps no pages in one call";
    }
    using Buffer = GrowableBuffer<char>;
    const Buffer::Room room{reinterpret_cast<std::uintptr_t>(begin), pages * page};
    constexpr std::size_t kParts = 7;
    for (std::size_t part = 0; part < kParts; ++part) Buffer::FaultIn(room, part, kParts);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(block, pages * page, resident.data()), 0);
    for (std::size_t p = 0; p < pages; ++p) EXPECT_TRUE(resident[p] & 1) << "page " << p;
    munmap(block, pages * page);
}

// Every page that begins in the range comes in, by the one call or by a write to each; the page
// the range begins inside may be in use and is left alone.
TEST(FaultInPages, BringsInEveryPageThatBeginsInTheRange) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t pages = 40;
    void* block =
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    char* const begin = static_cast<char*>(block);
    // From inside the first page to inside the last: the first is not brought in, the last is.
    platform::FaultInPages(begin + 100, begin + (pages - 1) * page + 100);
    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(mincore(block, pages * page, resident.data()), 0);
    EXPECT_FALSE(resident[0] & 1);
    for (std::size_t p = 1; p < pages; ++p) EXPECT_TRUE(resident[p] & 1) << "page " << p;
    munmap(block, pages * page);
}

}  // namespace
