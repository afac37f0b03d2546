// A cell's text is read with one 16-byte load that may run past its terminator: the load must
// never reach into the next page, the bytes after the terminator must not count, and a text
// read that way must be the same stored text as when it is taken the long way.
#include "platform/listview/cell_table.h"
#include "platform/listview/text_pool.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

constexpr int kLongest = 20;

// A page whose next page is inaccessible: a read past its end faults.
class GuardedPage {
public:
    GuardedPage() : size_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* map =
            mmap(nullptr, 2 * size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) return;
        bytes_ = static_cast<char*>(map);
        if (mprotect(bytes_ + size_, size_, PROT_NONE) != 0) {
            munmap(bytes_, 2 * size_);
            bytes_ = nullptr;
        }
    }
    ~GuardedPage() {
        if (bytes_) munmap(bytes_, 2 * size_);
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;

    bool ok() const { return bytes_ != nullptr; }
    // Writes the text at `offset` from the page's start, then its terminator, then bytes that
    // are not zero up to the page's end.
    const char* Place(const std::string& text, std::size_t offset) {
        std::memset(bytes_, '\xAA', size_);
        std::memcpy(bytes_ + offset, text.data(), text.size());
        bytes_[offset + text.size()] = '\0';
        return bytes_ + offset;
    }
    std::size_t size() const { return size_; }

private:
    std::size_t size_;
    char* bytes_ = nullptr;
};

// The key built byte by byte, independently of both ways of reading.
ShortKey ByteByByte(const std::string& text) {
    ShortKey key;
    for (std::size_t i = 0; i < text.size(); ++i) key.Put(i, static_cast<unsigned char>(text[i]));
    key.SetLength(text.size());
    return key;
}

std::string TextOfLength(int length, char byte) {
    std::string text(static_cast<std::size_t>(length), byte);
    // Bytes that differ, so that a byte read from the wrong place changes the key.
    for (std::size_t i = 0; i < text.size(); i += 3) text[i] = static_cast<char>('0' + i % 10);
    return text;
}

// Where a text lies in its page: its start, given its length and the page's size.
struct Placement {
    const char* name;
    std::size_t (*start)(std::size_t length, std::size_t page);
};

const Placement kPlacements[] = {
    {"page start", [](std::size_t, std::size_t) -> std::size_t { return 0; }},
    {"last start a read fits", [](std::size_t, std::size_t page) { return page - 16; }},
    {"first start a read does not fit", [](std::size_t, std::size_t page) { return page - 15; }},
    {"terminator the page's last byte",
     [](std::size_t length, std::size_t page) { return page - 1 - length; }},
};

TEST(BoundedRead, EveryLengthAtEveryPlaceInAPageGivesTheTextsOwnKeyOrDeclines) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    for (const Placement& placement : kPlacements) {
        for (int length = 0; length <= kLongest; ++length) {
            const std::string text = TextOfLength(length, 'q');
            const std::size_t start = placement.start(text.size(), page.size());
            if (start + text.size() + 1 > page.size()) continue;
            const char* placed = page.Place(text, start);
            ShortKey key;
            const bool read = ShortKey::Read(placed, &key);
            const bool fits = start + 16 <= page.size();
            EXPECT_EQ(read, fits && text.size() <= ShortKey::kShortText)
                << placement.name << ", length " << length;
            if (read) {
                EXPECT_EQ(key, ByteByByte(text)) << placement.name << ", length " << length;
                EXPECT_EQ(key, ShortKey::Of(placed, text.size()));
            }
        }
    }
}

TEST(BoundedRead, EveryByteValueAtEveryShortLengthIsKeptExactly) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    for (int byte = 1; byte < 256; ++byte) {
        for (int length = 1; length <= static_cast<int>(ShortKey::kShortText); ++length) {
            const std::string text(static_cast<std::size_t>(length), static_cast<char>(byte));
            ShortKey key;
            ASSERT_TRUE(ShortKey::Read(page.Place(text, 100), &key));
            ASSERT_EQ(key, ByteByByte(text)) << "byte " << byte << ", length " << length;
        }
    }
}

// The same text set once from the middle of a page and once from its very end, where it is
// taken the long way, is one stored text, and both cells give it back.
TEST(BoundedRead, ATextAtAPagesEndIsTheSameTextAsAnywhereElse) {
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    CellTable table;
    for (int s = 1; s <= kLongest; ++s) ASSERT_TRUE(table.InsertSlot(s));
    ASSERT_TRUE(table.InsertRow(0));
    for (int length = 0; length <= kLongest; ++length) {
        const std::string text = TextOfLength(length, '\xE9');
        ASSERT_TRUE(table.SetCString(0, length, text.c_str()));
        const char* atEnd = page.Place(text, page.size() - 1 - text.size());
        ASSERT_TRUE(table.AppendRow(atEnd));
        ASSERT_TRUE(table.SetCString(table.rowCount() - 1, length, atEnd));
        const int last = table.rowCount() - 1;
        EXPECT_EQ(table.Text(0, length), text) << "length " << length;
        EXPECT_EQ(table.Text(last, 0), text) << "length " << length;
        EXPECT_EQ(table.Text(last, length), text) << "length " << length;
    }
    // Each length's text once, and the empty one.
    EXPECT_EQ(table.DistinctTexts(), static_cast<std::size_t>(kLongest) + 1);
}

}  // namespace
}  // namespace platform
