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

// Pages mapped but never touched, so that none is in memory until something brings it in.
class FreshPages {
public:
    explicit FreshPages(std::size_t pages)
        : pageBytes_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          pages_(pages),
          block_(mmap(nullptr, pages * pageBytes_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
    ~FreshPages() {
        if (block_ != MAP_FAILED) munmap(block_, pages_ * pageBytes_);
    }
    bool Mapped() const { return block_ != MAP_FAILED; }
    char* Begin() const { return static_cast<char*>(block_); }
    std::size_t PageBytes() const { return pageBytes_; }
    std::size_t Bytes() const { return pages_ * pageBytes_; }
    // Which pages are in memory, one flag each.
    std::vector<bool> Resident() const {
        std::vector<unsigned char> in(pages_);
        std::vector<bool> resident(pages_);
        if (mincore(block_, Bytes(), in.data()) != 0) return resident;
        for (std::size_t p = 0; p < pages_; ++p) resident[p] = (in[p] & 1) != 0;
        return resident;
    }

private:
    std::size_t pageBytes_;
    std::size_t pages_;
    void* block_;
};

// A room brought in by FaultIn in parts that do not fall on page boundaries: no page is left out
// where two parts meet, nor at the end.
TEST(GrowableBuffer, FaultInByPartsBringsInEveryPage) {
    FreshPages room(96);
    ASSERT_TRUE(room.Mapped());
    if (!platform::PopulatePages(room.Begin(), room.Begin() + room.PageBytes())) {
        GTEST_SKIP() << "this system maps no pages in one call";
    }
    using Buffer = GrowableBuffer<char>;
    constexpr std::size_t kParts = 7;
    for (std::size_t part = 0; part < kParts; ++part) {
        Buffer::FaultIn(Buffer::Room{reinterpret_cast<std::uintptr_t>(room.Begin()), room.Bytes()},
                        part, kParts);
    }
    const std::vector<bool> resident = room.Resident();
    for (std::size_t p = 0; p < resident.size(); ++p) EXPECT_TRUE(resident[p]) << "page " << p;
}

// Every page that begins in the range comes in, by the one call or by a write to each; the page
// the range begins inside may be in use and is left alone.
TEST(FaultInPages, BringsInEveryPageThatBeginsInTheRange) {
    FreshPages room(40);
    ASSERT_TRUE(room.Mapped());
    platform::FaultInPages(room.Begin() + 100,
                           room.Begin() + room.Bytes() - room.PageBytes() + 100);
    const std::vector<bool> resident = room.Resident();
    EXPECT_FALSE(resident[0]);
    for (std::size_t p = 1; p < resident.size(); ++p) EXPECT_TRUE(resident[p]) << "page " << p;
}

}  // namespace
