#include "scene/scene_text_parser.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// The format's byte classes as bit masks over the bytes 0 to 63, where all their members lie.
constexpr std::uint64_t Bit(unsigned byte) { return std::uint64_t{1} << byte; }

constexpr std::uint64_t kSpaceBytes =
    Bit(' ') | Bit('\t') | Bit('\n') | Bit('\v') | Bit('\f') | Bit('\r');
constexpr std::uint64_t kEndBytes = Bit(0x00) | Bit(0x1A);
constexpr std::uint64_t kSeparatorBytes = kSpaceBytes | kEndBytes;

bool IsIn(std::uint64_t set, unsigned char byte) {
    return (byte < 64u) & (((set >> (byte & 63u)) & 1u) != 0);
}

// The common token, an optional sign and one to seven digits, is read a word at a time: without
// a branch per byte, which is what most of a load's time would otherwise go to.
constexpr std::ptrdiff_t kWordReadSpan = 16;
constexpr bool kWordReads = std::endian::native == std::endian::little;

std::uint64_t LoadWord(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// How many of the word's bytes, from its first, are decimal digits in a row.
unsigned LeadingDigits(std::uint64_t word) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    const std::uint64_t low = word & ~kHighBits;
    const std::uint64_t aboveNine = low + 0x4646464646464646u;
    const std::uint64_t belowZero = 0xAFAFAFAFAFAFAFAFu - low;
    const std::uint64_t nonDigits = (word | aboveNine | belowZero) & kHighBits;
    return static_cast<unsigned>(std::countr_zero(nonDigits)) / 8u;
}

// The value of the word's first `digits` bytes (1 to 8 decimal digits), combined pairwise.
std::uint32_t DigitsValue(std::uint64_t word, unsigned digits) {
    word = (word & 0x0F0F0F0F0F0F0F0Fu) << (8u * (8u - digits));
    word = (word * 10u + (word >> 8)) & 0x00FF00FF00FF00FFu;
    word = (word * 100u + (word >> 16)) & 0x0000FFFF0000FFFFu;
    word = (word * 10000u + (word >> 32)) & 0x00000000FFFFFFFFu;
    return static_cast<std::uint32_t>(word);
}

bool Is(const unsigned char* bytes, std::size_t size, const char* marker) {
    return size == std::strlen(marker) && std::memcmp(bytes, marker, size) == 0;
}

}  // namespace

bool SceneTextParser::Feed(const char* data, std::size_t size) {
    if (ended_) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = p + size;

    if (openLength_ > 0) {
        const auto* stop = p;
        while (stop != end && !IsIn(kSeparatorBytes, *stop)) {
            ++stop;
        }
        const auto piece = static_cast<std::size_t>(stop - p);
        if (openLength_ < kLongestMarker) {
            const std::size_t room = kLongestMarker - openLength_;
            std::memcpy(openHead_ + openLength_, p, piece < room ? piece : room);
        }
        openLength_ += piece;
        openNumber_.Scan(p, piece);
        if (stop == end) {
            return true;
        }
        TakeOpenToken();
        p = stop;
    }

    for (;;) {
        while (p != end && IsIn(kSpaceBytes, *p)) {
            ++p;
        }
        if (p == end) {
            return true;
        }
        if (IsIn(kEndBytes, *p)) {
            ended_ = true;
            return false;
        }
        const auto* const start = p;
        if (kWordReads && end - p >= kWordReadSpan) {
            const auto* const digitsStart = p + (*p == '-' || *p == '+' ? 1 : 0);
            const std::uint64_t word = LoadWord(digitsStart);
            const unsigned digits = LeadingDigits(word);
            if (digits - 1u < 7u && IsIn(kSeparatorBytes, digitsStart[digits])) {
                p = digitsStart + digits;
                if (filled_ > 0 || BeginRecord()) {
                    // Negated without a branch: half the numbers of a file may be negative.
                    const std::uint32_t negate = 0u - static_cast<std::uint32_t>(*start == '-');
                    const std::uint32_t bits = (DigitsValue(word, digits) ^ negate) - negate;
                    TakeNumber(static_cast<double>(static_cast<std::int32_t>(bits)));
                }
                continue;
            }
        }
        while (p != end && !IsIn(kSeparatorBytes, *p)) {
            ++p;
        }
        const auto length = static_cast<std::size_t>(p - start);
        if (p == end) {
            openLength_ = length;
            std::memcpy(openHead_, start, length < kLongestMarker ? length : kLongestMarker);
            openNumber_ = TokenNumber();
            openNumber_.Scan(start, length);
            return true;
        }
        TakeToken(start, length);
    }
}

void SceneTextParser::Finish() {
    if (openLength_ > 0) {
        TakeOpenToken();
    }
    while (filled_ > 0) {
        TakeNumber(0.0);
    }
    ended_ = true;
}

void SceneTextParser::TakeToken(const unsigned char* bytes, std::size_t size) {
    if (filled_ == 0 && !StartsRecord(bytes, size)) {
        return;
    }
    TokenNumber number;
    number.Scan(bytes, size);
    TakeNumber(number.Value());
}

void SceneTextParser::TakeOpenToken() {
    const std::size_t size = openLength_;
    openLength_ = 0;
    // openHead_ holds the whole token whenever it is short enough to be a marker.
    if (filled_ == 0 && !StartsRecord(openHead_, size)) {
        return;
    }
    TakeNumber(openNumber_.Value());
}

// Only the head token of a record may be a marker; inside a record every token is a number.
bool SceneTextParser::StartsRecord(const unsigned char* bytes, std::size_t size) {
    if (size <= kLongestMarker && (bytes[0] == '[' || bytes[0] == '/')) {
        if (Is(bytes, size, "//")) {
            return false;
        }
        static constexpr struct {
            const char* header;
            SectionState section;
        } kHeaders[] = {
            {"[at_first]", SectionState::AtFirst},    {"[plane]", SectionState::Plane},
            {"[camera]", SectionState::Camera},       {"[focus]", SectionState::Focus},
            {"[triangles]", SectionState::Triangles},
        };
        for (const auto& h : kHeaders) {
            if (Is(bytes, size, h.header)) {
                section_ = h.section;
                return false;
            }
        }
    }
    return BeginRecord();
}

bool SceneTextParser::BeginRecord() {
    switch (section_) {
    case SectionState::None: return false;
    case SectionState::Plane: needed_ = 2; break;
    case SectionState::Focus: needed_ = 1; break;
    case SectionState::AtFirst:
    case SectionState::Camera:
    case SectionState::Triangles: needed_ = 3; break;
    }
    return true;
}

void SceneTextParser::CompleteRecord() {
    filled_ = 0;
    switch (section_) {
    case SectionState::Triangles: target_.Append(Vertex{values_[0], values_[1], values_[2]}); break;
    case SectionState::AtFirst:
        target_.SetAtFirst(Vertex{values_[0], values_[1], values_[2]});
        break;
    case SectionState::Camera: section_ = SectionState::None; break;
    case SectionState::None:
    case SectionState::Plane:
    case SectionState::Focus: break;
    }
}
