// Turns the bytes of a "3-D picture" file into the scene's vertices and start point.
//
// The text is a sequence of tokens separated by the six whitespace bytes (space, HT, LF, VT, FF,
// CR); every other byte, 0x80 to 0xFF included, belongs to a token. A 0x1A or a NUL byte ends the
// text. A token starts a record of the current section unless it is a section header or the
// comment "//"; the tokens inside a record are numbers whatever they contain, and a record the
// text cuts short is completed with zeros. Tokens have no length limit: a token of any length is
// one token, never a header, and its number is read over all of its digits.
//
// The bytes may arrive in pieces of any size; a token cut by a piece boundary reads exactly as if
// it had arrived whole. Nothing here allocates except the scene's own vertex list, and that only
// within the room given (SetRoom): a vertex beyond it ends the text, and Full says so.
#pragma once

#include <cstddef>

#include "scene/model_room.h"
#include "scene/scene_bytes.h"
#include "scene/scene_model.h"
#include "scene/token_number.h"

class SceneTextParser {
public:
    explicit SceneTextParser(Scene& target) : target_(target) {}

    // Takes the next piece of the file. Returns false once the text has ended at a 0x1A or NUL
    // byte; the rest of that piece and every later piece are ignored.
    bool Feed(const char* data, std::size_t size);

    // Ends the text: takes a token left open at the end of the last piece and completes a record
    // cut short with zeros. Later pieces are ignored.
    void Finish();

    // The room the vertex list grows in, or nullptr to let it grow as far as allocations go.
    void SetRoom(const ModelRoom* room) { room_ = room; }
    // Whether the text ended because the model outgrew its room.
    bool Full() const { return full_; }
    // Ends the text as Full, for a reader that found the room too small elsewhere.
    void StopFull() { full_ = ended_ = true; }

    // For a reader that converts runs of plain tokens elsewhere and hands over between them.
    // Whether the text has ended at a 0x1A or NUL byte.
    bool Ended() const { return ended_; }
    // Whether a token is open at the end of the last piece.
    bool TokenOpen() const { return openLength_ > 0; }
    // Outside every section, between tokens: every token up to the next marker is ignored.
    bool Idle() const { return !ended_ && openLength_ == 0 && section_ == SectionState::None; }
    // Inside "[triangles]" between tokens: gives away the numbers of the vertex begun so far
    // (0 to 2 of them, into values) and returns their count, or -1 in any other state. The
    // caller then owns the vertex and hands the numbers of one begun later back with
    // ResumeTriangle.
    int TakeTriangle(double* values);
    void ResumeTriangle(const double* values, int count);

private:
    enum class SectionState : unsigned char { None, AtFirst, Plane, Camera, Focus, Triangles };

    void TakeToken(const unsigned char* bytes, std::size_t size);
    void TakeOpenToken();
    bool StartsRecord(const unsigned char* bytes, std::size_t size);
    bool BeginRecord();
    void TakeNumber(double value) {
        values_[filled_++] = value;
        if (filled_ == needed_) {
            CompleteRecord();
        }
    }
    void CompleteRecord();

    Scene& target_;
    SectionState section_ = SectionState::None;
    // The record being read: how many numbers its section takes, how many it has so far.
    int needed_ = 0;
    int filled_ = 0;
    double values_[3] = {0.0, 0.0, 0.0};
    bool ended_ = false;
    bool full_ = false;
    const ModelRoom* room_ = nullptr;

    // A token still open at the end of a piece: its length so far, its first bytes (all of them
    // whenever it is short enough to be a header) and its number so far.
    std::size_t openLength_ = 0;
    unsigned char openHead_[scene_bytes::kLongestMarker] = {};
    TokenNumber openNumber_;
};
