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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/memory/growable_buffer.h"

namespace platform {

// The list view's tables grow a row or a text at a time to millions of them: their room is
// mapped a megabyte ahead of their size instead of a fault at each page.
template <typename T>
using TableBuffer = GrowableBuffer<T, Paging::kMappedAhead>;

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
    std::size_t Length() const { return static_cast<std::size_t>(high >> 56); }
    bool operator==(const ShortKey& other) const { return low == other.low && high == other.high; }

    // The key of a text of at most kShortText bytes, read with a few overlapping loads that
    // stay within the text.
    static ShortKey Of(const char* text, std::size_t length);
    // The key of a NUL-terminated text, its length found and its bytes taken with one 16-byte
    // read; false when the text is longer than kShortText or when the read would reach into
    // the next page, which may not be mapped.
    static bool Read(const char* text, ShortKey* key);

    // Multiplicative: the top bits, which place a text in the index, depend on every byte.
    // The two products are independent, so that they are worked out side by side.
    std::uint32_t Hash() const {
        const std::uint64_t mixed = (low * 0x9E3779B97F4A7C15u) ^ (high * 0xD6E8FEB86659FD93u);
        return static_cast<std::uint32_t>(mixed >> 32);
    }
};

// The bytes after a text's terminator up to the end of its 16-byte read lie in the same page,
// so reading them is safe, but they may lie outside the text's object, which the address
// sanitizer would report.
#if defined(__SANITIZE_ADDRESS__)
#define VELTRANO_READS_PAST_OBJECT __attribute__((no_sanitize_address))
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTRANO_READS_PAST_OBJECT __attribute__((no_sanitize_address))
#endif
#endif
#ifndef VELTRANO_READS_PAST_OBJECT
#define VELTRANO_READS_PAST_OBJECT
#endif

VELTRANO_READS_PAST_OBJECT inline bool ShortKey::Read(const char* text, ShortKey* key) {
    // Pages are 4 KiB or a multiple of it, so a read inside a 4 KiB block stays in one page.
    constexpr std::uintptr_t kBlock = 4096;
    constexpr std::uintptr_t kRead = 16;
    if ((reinterpret_cast<std::uintptr_t>(text) & (kBlock - 1)) > kBlock - kRead) return false;
#if defined(__SSE2__)
    // The compiler is not to know which object the text lies in: reading past its end is
    // deliberate, and must be neither warned of nor reasoned about.
    asm("" : "+r"(text));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const auto zeros =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    if (zeros == 0) return false;
    const auto length = static_cast<unsigned>(__builtin_ctz(zeros));
    // 0xFF for the bytes before the terminator, 0 from it on.
    alignas(16) static constexpr unsigned char kKeep[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0,    0,    0,    0};
    const __m128i kept = _mm_and_si128(
        bytes, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeep + 16 - length)));
    key->low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(kept));
    key->high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(kept, kept))) |
                (std::uint64_t{length} << 56);
    return true;
#else
    // Elsewhere every text takes the measured way.
    (void)key;
    return false;
#endif
}

class TextPool {
public:
    // A slot of the index: the text's number + 1 (0: free), its hash, and its packed bytes when
    // short, so that a short text is found with one read. A free slot's key is that of the
    // empty text, a long text's one that no short text has.
    struct Slot {
        ShortKey key;
        std::uint32_t hash;
        std::uint32_t entry;
    };

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    TextPool();

    // The number of the text, or kNone when it is not stored.
    std::uint32_t Find(std::string_view text) const;
    // The same for a short text already packed; kNone for the empty one.
    std::uint32_t Find(const ShortKey& key) const {
        if (index_.size() == 0) return kNone;
        const std::size_t mask = index_.size() - 1;
        for (std::size_t i = Home(key.Hash());; i = (i + 1) & mask) {
            const Slot& slot = index_[i];
            if (slot.entry == 0) return kNone;
            if (slot.key == key) return slot.entry - 1;
        }
    }
    // The number a text not yet stored will get from Add.
    std::uint32_t NextNumber() const;
    // Makes sure that Add of a text of `length` bytes cannot fail.
    bool Reserve(std::size_t length);
    // Stores a text that Find does not know, with no users yet; kNone when memory runs out. The
    // text may lie in this pool's own storage.
    std::uint32_t Add(std::string_view text);
    // One more, or one fewer, cell uses the text; at no users left the text goes. A pool whose
    // owner does not count uses keeps every text.
    void Use(std::uint32_t number) {
        if (number != 0) ++users_[number];
    }
    void Leave(std::uint32_t number) {
        if (number != 0 && --users_[number] == 0) Drop(number);
    }
    // Every text's count of users back to none, for its owner to count them afresh.
    void ForgetUses();

    std::string_view Text(std::uint32_t number) const;
    // Distinct texts stored, the empty one included.
    std::size_t Count() const { return offsets_.size() - free_.size(); }
    std::size_t MemoryBytes() const;

private:
    // Hashes are 32 bits; a text's first slot is given by their top bits.
    static constexpr int kHashBits = 32;
    std::size_t Home(std::uint32_t hash) const { return hash >> homeShift_; }
    bool GrowIndex();
    void Compact();
    // Takes a text no cell uses any more out of the index and gives its number back.
    void Drop(std::uint32_t number);

    TableBuffer<char> arena_;             // length-prefixed records
    TableBuffer<std::uint32_t> offsets_;  // per number: its record in the arena
    TableBuffer<std::uint32_t> users_;    // per number: cells that use it
    TableBuffer<std::uint32_t> hashes_;   // per number: its text's hash
    TableBuffer<std::uint32_t> free_;     // numbers of dropped texts, to be given again
    TableBuffer<Slot> index_;             // open addressing, a quarter full at most
    std::size_t abandoned_ = 0;           // arena bytes of dropped texts
    int homeShift_ = kHashBits;           // kHashBits - log2 of the index's size
};

}  // namespace platform
