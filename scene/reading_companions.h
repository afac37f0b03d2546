// The reader's own work beside the parsing of a scene file, run by the pool while the loading
// thread does the caller's work (listing the table): reading the next block of the file, and
// faulting in the vertex list's pages just ahead of those the parser will write next. Neither
// has work of its own for the loading thread; the reader pairs them with the caller's companion
// (CompanionPair).
//
// Shared between threads, as load_companion.h has it. ReadAhead's task reads the file into
// spare_ and writes got_ and the failure, while the parser reads block_; Next, on the loading
// thread, takes them once the part's Run has returned. FaultAhead's Plan, on the loading
// thread, picks a stretch of the list's spare room; its tasks bring in its pages, which no
// one else touches until the parser places vertices there once those tasks have run.
#pragma once

#include <cstddef>

#include "scene/load_companion.h"
#include "scene/scene_model.h"

class SceneFile;

// Reads the file's next block on the pool while the parser works through the one before.
// Where the parser shares nothing out, the blocks are read on the loading thread as needed.
class ReadAhead final : public LoadCompanion {
public:
    // block and spare each hold blockSize bytes; the first block read holds at most
    // firstBytes.
    ReadAhead(SceneFile& file, char* block, char* spare, std::size_t blockSize,
              std::size_t firstBytes);

    // The block to parse now (valid after Next) and its bytes: the one read ahead if there is
    // one, otherwise read here; 0 at the end of the file or after a read error.
    char* block() const { return block_; }
    std::size_t Next();
    // No more reads: the text has ended, or the file has.
    void Stop() { stopped_ = true; }
    // Whether a block taken by Next could not be read. A read made ahead that fails after the
    // text has ended does not count, as a file read block by block would not have got there.
    bool Failed() const { return failed_; }

    int Plan(std::size_t triangles) override;
    void Task(int index) override;
    void Own() override {}

private:
    SceneFile& file_;
    char* block_;
    char* spare_;
    std::size_t blockSize_;
    std::size_t firstBytes_;
    std::size_t got_ = 0;
    bool ahead_ = false;  // spare_ holds the next got_ bytes
    bool aheadFailed_ = false;
    bool failed_ = false;
    bool stopped_ = false;
};

// Faults in the pages of the vertex list's spare room a little ahead of its end, so that the
// parser's copies into it, and the loading thread's writes among them, find them in memory.
class FaultAhead final : public LoadCompanion {
public:
    explicit FaultAhead(VertexList& vertices) : vertices_(vertices) {}

    // Bytes kept faulted in ahead of the list's end, and the bytes of one task, small enough
    // that none keeps the other threads of a run waiting long for it.
    static constexpr std::size_t kAheadBytes = std::size_t{8} << 20;
    static constexpr std::size_t kPieceBytes = std::size_t{256} << 10;
    // A list with less room than this is left to fault its pages in itself.
    static constexpr std::size_t kLeastRoom = std::size_t{16} << 20;

    int Plan(std::size_t triangles) override;
    void Task(int index) override;
    void Own() override {}

private:
    VertexList& vertices_;
    const Vertex* block_ = nullptr;  // the list's storage when last planned
    std::size_t touched_ = 0;        // bytes of it faulted in from its start
    char* from_ = nullptr;           // the last plan's range
    std::size_t bytes_ = 0;
};
