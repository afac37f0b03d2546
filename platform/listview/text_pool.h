// The distinct texts of a list view, each stored once: a table of a million rows holds only a
// few hundred different coordinate texts, so a cell keeps the number of its text instead of the
// text. Any text may be stored, of any length and with any bytes; a text that no cell uses any
// more is dropped and its number given to the next new text, so texts set over and over keep
// the memory bounded. Number 0 is the empty text, always present.
// Plain C++; nothing here throws, and operations that need memory report failure as false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/listview/pod_buffer.h"

namespace platform {

// A text of at most kShortText bytes packed into two words with its length, so that it can be
// looked up and compared without touching the stored bytes; the table's texts are all short.
struct ShortKey {
    static constexpr std::size_t kShortText = 15;
    std::uint64_t low = 0;
    std::uint64_t high = 0;  // the length in its top byte

    // In registers, byte by byte: a key stored bytewise and read back as words would stall.
    void Put(std::size_t at, unsigned char byte) {
        const std::uint64_t bits = std::uint64_t{byte} << (8 * (at & 7));
        if (at < 8) {
            low |= bits;
        } else {
            high |= bits;
        }
    }
    void SetLength(std::size_t length) { high |= std::uint64_t{length} << 56; }

    // The key of a text of at most kShortText bytes, read with a few overlapping loads that
    // stay within the text.
    static ShortKey Of(const char* text, std::size_t length);
};

class TextPool {
public:
    // A slot of the index: the text's number + 1 (0: free), its hash, and its packed bytes when
    // short, so that a short text is found with one read.
    struct Slot {
        ShortKey key;
        std::uint32_t hash;
        std::uint32_t entry;
    };

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    TextPool();

    // The number of the text, or kNone when it is not stored.
    std::uint32_t Find(std::string_view text) const;
    // The same for a short text already packed (not the empty one).
    std::uint32_t Find(const ShortKey& key) const;
    // The number a text not yet stored will get from Add.
    std::uint32_t NextNumber() const;
    // Makes sure that Add of a text of `length` bytes cannot fail.
    bool Reserve(std::size_t length);
    // Stores a text that Find does not know, with no users yet; kNone when memory runs out. The
    // text may lie in this pool's own storage.
    std::uint32_t Add(std::string_view text);
    // One more, or one fewer, cell uses the text; at no users left the text goes.
    void Use(std::uint32_t number) {
        if (number != 0) ++users_[number];
    }
    void Leave(std::uint32_t number);

    std::string_view Text(std::uint32_t number) const;
    // Distinct texts stored, the empty one included.
    std::size_t Count() const { return offsets_.size() - free_.size(); }
    std::size_t MemoryBytes() const;

private:
    bool GrowIndex();
    void Compact();

    PodBuffer<char> arena_;             // length-prefixed records
    PodBuffer<std::uint32_t> offsets_;  // per number: its record in the arena
    PodBuffer<std::uint32_t> users_;    // per number: cells that use it
    PodBuffer<std::uint32_t> hashes_;   // per number: its text's hash
    PodBuffer<std::uint32_t> free_;     // numbers of dropped texts, to be given again
    PodBuffer<Slot> index_;             // open addressing, half full at most
    std::size_t abandoned_ = 0;         // arena bytes of dropped texts
};

}  // namespace platform
