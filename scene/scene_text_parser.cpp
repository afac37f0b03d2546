/*
 * Turns scene text, handed over in pieces of arbitrary size, into vertices and a start point in
 * target_. Feed cuts the bytes into tokens at separators, and a token cut short by the end of a
 * piece waits in openHead_, openLength_ and openNumber_ for the next Feed or for Finish. Numbers
 * gather in values_ until CompleteRecord disposes of them by section_. Finish has to follow the
 * last Feed, or a waiting token and a part-filled record are lost.
 */
#include "scene/scene_text_parser.h"

#include <cstring>

#include "scene/scene_bytes.h"

namespace {

using scene_bytes::IsIn;
using scene_bytes::kEndBytes;
using scene_bytes::kLongestMarker;
using scene_bytes::kSeparatorBytes;
using scene_bytes::kSpaceBytes;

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
        // Only the first 11 bytes are kept, while openLength_ counts them all, so a longer token
        // cannot match a marker. With "[tri" held, 7 bytes of room remain, just enough for
        // "angles]".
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
        // The separator itself is left for the loop below, which must still see it if it is an end
        // byte.
        p = stop;
    }

    for (;;) {
        while (p != end && IsIn(kSpaceBytes, *p)) {
            ++p;
        }
        if (p == end) {
            return !ended_;
        }
        if (IsIn(kEndBytes, *p)) {
            ended_ = true;
            return false;
        }
        const auto* const start = p;
        double number;
        if (const auto* const after = scene_bytes::ReadShortNumber(p, end, number)) {
            p = after;
            // A short number cannot be a marker, so the marker lookup is skipped; before the first
            // section header BeginRecord refuses it and it is dropped.
            if (filled_ > 0 || BeginRecord()) TakeNumber(number);
            continue;
        }
        while (p != end && !IsIn(kSeparatorBytes, *p)) {
            ++p;
        }
        const auto length = static_cast<std::size_t>(p - start);
        // A token touching the end of the piece stays open even if it looks whole: "12" may go on
        // as "123" in the next piece.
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
    // A record cut short is filled up with zeros: 1 and 2 left in a triangles section become the
    // vertex (1, 2, 0).
    while (filled_ > 0) {
        TakeNumber(0.0);
    }
    ended_ = true;
}

// Moves out the 0 to 2 numbers of an unfinished vertex, or returns -1 when the parser is not
// between tokens of a triangles section.
int SceneTextParser::TakeTriangle(double* values) {
    if (ended_ || openLength_ > 0 || section_ != SectionState::Triangles) return -1;
    const int count = filled_;
    for (int i = 0; i < count; ++i) values[i] = values_[i];
    filled_ = 0;
    return count;
}

void SceneTextParser::ResumeTriangle(const double* values, int count) {
    section_ = SectionState::Triangles;
    // Set here because, with count above 0, the next number skips BeginRecord.
    needed_ = 3;
    filled_ = count;
    for (int i = 0; i < count; ++i) values_[i] = values[i];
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
    using scene_bytes::Marker;
    switch (scene_bytes::MarkerOf(bytes, size)) {
    case Marker::None: return BeginRecord();
    case Marker::Comment: return false;
    case Marker::AtFirst: section_ = SectionState::AtFirst; return false;
    case Marker::Plane: section_ = SectionState::Plane; return false;
    case Marker::Camera: section_ = SectionState::Camera; return false;
    case Marker::Focus: section_ = SectionState::Focus; return false;
    case Marker::Triangles: section_ = SectionState::Triangles; return false;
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
    case SectionState::Triangles: {
        VertexList& vertices = target_.MutableVertices();
        // Room is asked for only when the next vertex would make the list grow; with no room_ set,
        // the vector grows by itself.
        if (full_ || (room_ != nullptr && vertices.size() == vertices.capacity() &&
                      !MakeRoomFor(vertices, vertices.size() + 1, *room_))) {
            StopFull();
            break;
        }
        target_.Append(Vertex{values_[0], values_[1], values_[2]});
        break;
    }
    case SectionState::AtFirst:
        target_.SetAtFirst(Vertex{values_[0], values_[1], values_[2]});
        break;
    // One record ends the camera section, so further numbers are ignored until another header.
    case SectionState::Camera: section_ = SectionState::None; break;
    case SectionState::None:
    case SectionState::Plane:
    case SectionState::Focus: break;
    }
}
