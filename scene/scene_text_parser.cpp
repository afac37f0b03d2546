#include "scene/scene_text_parser.h"

#include <array>
#include <cstring>

namespace {

enum ByteClass : unsigned char { kTokenByte, kSpaceByte, kEndByte };

constexpr std::array<unsigned char, 256> MakeByteClasses()
{
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) {
        classes[c] = kSpaceByte;
    }
    classes[0x00] = kEndByte;
    classes[0x1A] = kEndByte;
    return classes;
}

constexpr std::array<unsigned char, 256> kByteClasses = MakeByteClasses();

bool Is(const unsigned char* bytes, std::size_t size, const char* marker)
{
    return size == std::strlen(marker) && std::memcmp(bytes, marker, size) == 0;
}

}  // namespace

bool SceneTextParser::Feed(const char* data, std::size_t size)
{
    if (ended_) {
        return false;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = p + size;

    if (openLength_ > 0) {
        const auto* stop = p;
        while (stop != end && kByteClasses[*stop] == kTokenByte) {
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
        while (p != end && kByteClasses[*p] == kSpaceByte) {
            ++p;
        }
        if (p == end) {
            return true;
        }
        if (kByteClasses[*p] == kEndByte) {
            ended_ = true;
            return false;
        }
        const auto* const start = p;
        while (p != end && kByteClasses[*p] == kTokenByte) {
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

void SceneTextParser::Finish()
{
    if (openLength_ > 0) {
        TakeOpenToken();
    }
    while (filled_ > 0) {
        TakeNumber(0.0);
    }
    ended_ = true;
}

void SceneTextParser::TakeToken(const unsigned char* bytes, std::size_t size)
{
    if (filled_ == 0 && !StartsRecord(bytes, size)) {
        return;
    }
    TokenNumber number;
    number.Scan(bytes, size);
    TakeNumber(number.Value());
}

void SceneTextParser::TakeOpenToken()
{
    const std::size_t size = openLength_;
    openLength_ = 0;
    // openHead_ holds the whole token whenever it is short enough to be a marker.
    if (filled_ == 0 && !StartsRecord(openHead_, size)) {
        return;
    }
    TakeNumber(openNumber_.Value());
}

// Only the head token of a record may be a marker; inside a record every token is a number.
bool SceneTextParser::StartsRecord(const unsigned char* bytes, std::size_t size)
{
    if (size <= kLongestMarker && (bytes[0] == '[' || bytes[0] == '/')) {
        if (Is(bytes, size, "//")) {
            return false;
        }
        static constexpr struct {
            const char* header;
            Section section;
        } kHeaders[] = {
            {"[at_first]", Section::AtFirst}, {"[plane]", Section::Plane},
            {"[camera]", Section::Camera},    {"[focus]", Section::Focus},
            {"[triangles]", Section::Triangles},
        };
        for (const auto& h : kHeaders) {
            if (Is(bytes, size, h.header)) {
                section_ = h.section;
                return false;
            }
        }
    }
    switch (section_) {
    case Section::None: return false;
    case Section::Plane: needed_ = 2; break;
    case Section::Focus: needed_ = 1; break;
    case Section::AtFirst:
    case Section::Camera:
    case Section::Triangles: needed_ = 3; break;
    }
    return true;
}

void SceneTextParser::TakeNumber(double value)
{
    values_[filled_++] = value;
    if (filled_ < needed_) {
        return;
    }
    filled_ = 0;
    switch (section_) {
    case Section::Triangles: target_.Append(Vertex{values_[0], values_[1], values_[2]}); break;
    case Section::AtFirst: target_.SetAtFirst(Vertex{values_[0], values_[1], values_[2]}); break;
    case Section::Camera: section_ = Section::None; break;
    case Section::None:
    case Section::Plane:
    case Section::Focus: break;
    }
}
