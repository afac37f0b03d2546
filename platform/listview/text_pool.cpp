#include "platform/listview/text_pool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>

namespace platform {

namespace {

// Texts shorter than this take one length byte; longer ones the marker and four bytes.
constexpr std::size_t kShortLength = 255;
constexpr std::size_t kLongPrefix = 1 + sizeof(std::uint32_t);
// Records are named by 32-bit offsets, which bounds the arena.
constexpr std::size_t kArenaLimit = std::numeric_limits<std::uint32_t>::max();
// Bytes of dropped texts are reclaimed once they outweigh the live ones and are worth a copy.
constexpr std::size_t kCompactionFloor = 64 * 1024;
constexpr std::size_t kSmallestIndex = 16;
// Slots per indexed text at least: most lookups then end at their first slot.
constexpr std::size_t kIndexSpread = 4;
// The key in a long text's slot: its length byte is one no short text has, so that looking up
// a short text never stops there.
constexpr ShortKey kLongTextKey{0, ~std::uint64_t{0}};

std::size_t RecordSizeFor(std::size_t length) {
    return length < kShortLength ? 1 + length : kLongPrefix + length;
}

void WriteRecord(char* at, std::string_view text) {
    const std::size_t length = text.size();
    if (length < kShortLength) {
        at[0] = static_cast<char>(length);
        std::memcpy(at + 1, text.data(), length);
        return;
    }
    const auto stored = static_cast<std::uint32_t>(length);
    at[0] = static_cast<char>(kShortLength);
    std::memcpy(at + 1, &stored, sizeof stored);
    std::memcpy(at + kLongPrefix, text.data(), length);
}

std::string_view ReadRecord(const char* at) {
    const auto first = static_cast<unsigned char>(at[0]);
    if (first < kShortLength) return {at + 1, first};
    std::uint32_t length;
    std::memcpy(&length, at + 1, sizeof length);
    return {at + kLongPrefix, length};
}

std::uint64_t Load64(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint32_t Load32(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Fixed-size loads only, overlapping for lengths that are not a multiple of eight: a table's
// texts are a few bytes long, and this is worked out for every cell set.
std::uint32_t HashOf(std::string_view text) {
    constexpr std::uint64_t kMix = 0xFF51AFD7ED558CCDu;
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t a;
    std::uint64_t b;
    if (n >= 8) {
        a = Load64(p);
        b = Load64(p + n - 8);
        for (std::size_t i = 8; i + 8 < n; i += 8) a = (a ^ Load64(p + i)) * kMix ^ (a >> 31);
    } else if (n >= 4) {
        a = Load32(p);
        b = Load32(p + n - 4);
    } else {
        a = n > 0 ? static_cast<unsigned char>(p[0]) : 0u;
        b = n > 0 ? (static_cast<unsigned>(static_cast<unsigned char>(p[n / 2])) << 8) |
                        static_cast<unsigned char>(p[n - 1])
                  : 0u;
    }
    std::uint64_t h = (a ^ (b << 1) ^ (n * 0x9E3779B97F4A7C15u)) * kMix;
    h ^= h >> 32;
    h *= kMix;
    return static_cast<std::uint32_t>(h >> 32);
}

ShortKey Pack(std::string_view text) { return ShortKey::Of(text.data(), text.size()); }

bool IsShort(std::string_view text) { return text.size() <= ShortKey::kShortText; }

// The hash a text is indexed under: short texts by their packed form.
std::uint32_t IndexHash(std::string_view text) {
    return IsShort(text) ? Pack(text).Hash() : HashOf(text);
}

}  // namespace

ShortKey ShortKey::Of(const char* text, std::size_t length) {
    ShortKey key;
    if (length >= 8) {
        key.low = Load64(text);
        // The last eight bytes, shifted down so that byte 8 of the text comes first.
        key.high = length > 8 ? Load64(text + length - 8) >> (8 * (16 - length)) : 0;
    } else if (length >= 4) {
        // Two overlapping halves; the bytes they share are the same in both.
        key.low = Load32(text) | (std::uint64_t{Load32(text + length - 4)} << (8 * (length - 4)));
    } else {
        for (std::size_t i = 0; i < length; ++i) key.Put(i, static_cast<unsigned char>(text[i]));
    }
    key.SetLength(length);
    return key;
}

TextPool::TextPool() {
    // Number 0, the empty text, at offset 0; it is never in the index.
    if (arena_.Reserve(1) && offsets_.Reserve(1) && users_.Reserve(1) && hashes_.Reserve(1)) {
        arena_[0] = 0;
        arena_.SetSize(1);
        offsets_[0] = 0;
        users_[0] = 0;
        hashes_[0] = 0;
        offsets_.SetSize(1);
        users_.SetSize(1);
        hashes_.SetSize(1);
    }
}

std::uint32_t TextPool::Find(std::string_view text) const {
    if (text.empty()) return 0;
    if (IsShort(text)) return Find(Pack(text));
    if (index_.size() == 0) return kNone;
    const std::uint32_t hash = HashOf(text);
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = Home(hash);; i = (i + 1) & mask) {
        const Slot& slot = index_[i];
        if (slot.entry == 0) return kNone;
        if (slot.hash == hash && Text(slot.entry - 1) == text) return slot.entry - 1;
    }
}

std::uint32_t TextPool::NextNumber() const {
    return free_.size() > 0 ? free_[free_.size() - 1] : static_cast<std::uint32_t>(offsets_.size());
}

bool TextPool::Reserve(std::size_t length) {
    if (arena_.size() == 0) return false;
    const std::size_t record = RecordSizeFor(length);
    if (length > kArenaLimit || arena_.size() > kArenaLimit - record) return false;
    if (!arena_.Reserve(arena_.size() + record)) return false;
    if (free_.size() == 0) {
        if (offsets_.size() >= kNone - 1) return false;
        const std::size_t numbers = offsets_.size() + 1;
        // free_ must take every number back without growing when texts are dropped.
        if (!offsets_.Reserve(numbers) || !users_.Reserve(numbers) || !hashes_.Reserve(numbers) ||
            !free_.Reserve(numbers)) {
            return false;
        }
    }
    // A quarter full at most, so that probes stay short.
    const std::size_t indexed = Count();  // the texts indexed after one more is added
    return kIndexSpread * indexed <= index_.size() || GrowIndex();
}

bool TextPool::GrowIndex() {
    std::size_t size = index_.size() < kSmallestIndex ? kSmallestIndex : 2 * index_.size();
    while (size < kIndexSpread * Count()) size *= 2;
    TableBuffer<Slot> grown;
    if (!grown.Reserve(size)) return false;
    std::memset(static_cast<void*>(grown.data()), 0, size * sizeof(Slot));
    grown.SetSize(size);
    const std::size_t mask = size - 1;
    const int shift = kHashBits - std::countr_zero(size);
    for (std::size_t i = 0; i < index_.size(); ++i) {
        const Slot& slot = index_[i];
        if (slot.entry == 0) continue;
        std::size_t at = slot.hash >> shift;
        while (grown[at].entry != 0) at = (at + 1) & mask;
        grown[at] = slot;
    }
    index_ = std::move(grown);
    homeShift_ = shift;
    return true;
}

std::uint32_t TextPool::Add(std::string_view text) {
    if (text.empty()) return 0;
    // A text taken from this very arena must survive the arena moving.
    const char* base = arena_.data();
    const bool inside = !std::less<const char*>()(text.data(), base) &&
                        std::less<const char*>()(text.data(), base + arena_.size());
    const std::size_t sourceOffset = inside ? static_cast<std::size_t>(text.data() - base) : 0;
    if (!Reserve(text.size())) return kNone;
    if (inside) text = {arena_.data() + sourceOffset, text.size()};

    std::uint32_t number;
    if (free_.size() > 0) {
        number = free_[free_.size() - 1];
        free_.SetSize(free_.size() - 1);
    } else {
        number = static_cast<std::uint32_t>(offsets_.size());
        offsets_.SetSize(number + 1u);
        users_.SetSize(number + 1u);
        hashes_.SetSize(number + 1u);
    }
    const std::size_t at = arena_.size();
    WriteRecord(arena_.data() + at, text);
    arena_.SetSize(at + RecordSizeFor(text.size()));
    const std::uint32_t hash = IndexHash(text);
    offsets_[number] = static_cast<std::uint32_t>(at);
    users_[number] = 0;
    hashes_[number] = hash;
    const std::size_t mask = index_.size() - 1;
    std::size_t at2 = Home(hash);
    while (index_[at2].entry != 0) at2 = (at2 + 1) & mask;
    index_[at2] = Slot{IsShort(text) ? Pack(text) : kLongTextKey, hash, number + 1u};
    return number;
}

void TextPool::Drop(std::uint32_t number) {
    // Out of the index, closing the gap so that later probes still find their texts.
    const std::size_t mask = index_.size() - 1;
    std::size_t hole = Home(hashes_[number]);
    while (index_[hole].entry != number + 1) hole = (hole + 1) & mask;
    index_[hole] = Slot{};
    for (std::size_t next = (hole + 1) & mask; index_[next].entry != 0; next = (next + 1) & mask) {
        const std::size_t home = Home(index_[next].hash);
        // The entry may fill the hole unless its home lies cyclically in (hole, next].
        const bool homeBetween =
            hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!homeBetween) {
            index_[hole] = index_[next];
            index_[next] = Slot{};
            hole = next;
        }
    }
    abandoned_ += RecordSizeFor(Text(number).size());
    const std::size_t freed = free_.size();
    free_.SetSize(freed + 1);
    free_[freed] = number;
    if (abandoned_ > kCompactionFloor && abandoned_ > arena_.size() - abandoned_) Compact();
}

void TextPool::ForgetUses() { std::fill(users_.data(), users_.data() + users_.size(), 0u); }

std::string_view TextPool::Text(std::uint32_t number) const {
    if (number >= offsets_.size() || arena_.size() == 0) return {};
    return ReadRecord(arena_.data() + offsets_[number]);
}

void TextPool::Compact() {
    TableBuffer<char> packed;
    if (!packed.Reserve(arena_.size() - abandoned_)) return;
    packed[0] = 0;
    std::size_t used = 1;
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        if (users_[number] == 0) continue;
        const char* record = arena_.data() + offsets_[number];
        const std::size_t size = RecordSizeFor(ReadRecord(record).size());
        std::memcpy(packed.data() + used, record, size);
        offsets_[number] = static_cast<std::uint32_t>(used);
        used += size;
    }
    packed.SetSize(used);
    arena_ = std::move(packed);
    abandoned_ = 0;
}

std::size_t TextPool::MemoryBytes() const {
    return arena_.capacity() +
           (offsets_.capacity() + users_.capacity() + hashes_.capacity() + free_.capacity()) *
               sizeof(std::uint32_t) +
           index_.capacity() * sizeof(Slot);
}

}  // namespace platform
