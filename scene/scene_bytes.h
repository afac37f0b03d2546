// The byte classes of a scene file, the word-at-a-time reading of its common token (an optional
// sign and one to seven digits) and the list of its markers, shared by the sequential and the
// parallel parser so that both read every token to the same number and the same meaning.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace scene_bytes {

// The format's byte classes as bit masks over the bytes 0 to 63, where all their members lie.
constexpr std::uint64_t Bit(unsigned byte) { return std::uint64_t{1} << byte; }

constexpr std::uint64_t kSpaceBytes =
    Bit(' ') | Bit('\t') | Bit('\n') | Bit('\v') | Bit('\f') | Bit('\r');
constexpr std::uint64_t kEndBytes = Bit(0x00) | Bit(0x1A);
constexpr std::uint64_t kSeparatorBytes = kSpaceBytes | kEndBytes;

inline bool IsIn(std::uint64_t set, unsigned char byte) {
    return (byte < 64u) & (((set >> (byte & 63u)) & 1u) != 0);
}

// The common token, an optional sign and one to seven digits, is read a word at a time: without
// a branch per byte, which is what most of a load's time would otherwise go to.
constexpr std::ptrdiff_t kWordReadSpan = 16;
constexpr bool kWordReads = std::endian::native == std::endian::little;

inline std::uint64_t LoadWord(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// How many of the word's bytes, from its first, are decimal digits in a row.
inline unsigned LeadingDigits(std::uint64_t word) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const std::uint64_t low = word & ~kHighBits;
    const std::uint64_t aboveNine = low + 0x4646464646464646u;
    const std::uint64_t belowZero = 0xAFAFAFAFAFAFAFAFu - low;
    const std::uint64_t nonDigits = (word | aboveNine | belowZero) & kHighBits;
    return static_cast<unsigned>(std::countr_zero(nonDigits)) / 8u;
}

// The value of the word's first `digits` bytes (1 to 8 decimal digits), combined pairwise.
inline std::uint32_t DigitsValue(std::uint64_t word, unsigned digits) {
    word = (word & 0x0F0F0F0F0F0F0F0Fu) << (8u * (8u - digits));
    word = (word * 10u + (word >> 8)) & 0x00FF00FF00FF00FFu;
    word = (word * 100u + (word >> 16)) & 0x0000FFFF0000FFFFu;
    word = (word * 10000u + (word >> 32)) & 0x00000000FFFFFFFFu;
    return static_cast<std::uint32_t>(word);
}

// Reads the common token at `p` if that is what stands there, in one go: gives its number in
// `value` and returns the byte after it. Returns nullptr for any other token, or when fewer than
// kWordReadSpan bytes are left before `end`; the caller then reads the token byte by byte.
inline const unsigned char* ReadShortNumber(const unsigned char* p, const unsigned char* end,
                                            double& value) {
    if (!kWordReads || end - p < kWordReadSpan) return nullptr;
    const unsigned char* const digitsStart = p + (*p == '-' || *p == '+' ? 1 : 0);
    const std::uint64_t word = LoadWord(digitsStart);
    const unsigned digits = LeadingDigits(word);
    if (digits - 1u >= 7u || !IsIn(kSeparatorBytes, digitsStart[digits])) return nullptr;
    // Negated without a branch: half the numbers of a file may be negative.
    const std::uint32_t negate = 0u - static_cast<std::uint32_t>(*p == '-');
    const std::uint32_t bits = (DigitsValue(word, digits) ^ negate) - negate;
    value = static_cast<double>(static_cast<std::int32_t>(bits));
    return digitsStart + digits;
}

// The comment and the five section headers: the only tokens whose meaning depends on where they
// stand.
enum class Marker : unsigned char { None, Comment, AtFirst, Plane, Camera, Focus, Triangles };

// "[triangles]", the longest of the markers.
constexpr std::size_t kLongestMarker = 11;

// The marker a whole token is, or Marker::None for a token that is none.
inline Marker MarkerOf(const unsigned char* bytes, std::size_t size) {
    if (size < 2 || size > kLongestMarker || (bytes[0] != '[' && bytes[0] != '/')) {
        return Marker::None;
    }
    static constexpr struct {
        const char* text;
        Marker marker;
    } kMarkers[] = {
        {"//", Marker::Comment},    {"[at_first]", Marker::AtFirst},
        {"[plane]", Marker::Plane}, {"[camera]", Marker::Camera},
        {"[focus]", Marker::Focus}, {"[triangles]", Marker::Triangles},
    };
    for (const auto& m : kMarkers) {
        if (size == std::strlen(m.text) && std::memcmp(bytes, m.text, size) == 0) return m.marker;
    }
    return Marker::None;
}

}  // namespace scene_bytes
