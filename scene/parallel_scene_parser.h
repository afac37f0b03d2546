// The scene parser spread over the worker pool, with the contract of SceneTextParser (and its
// result, to the bit): the bytes are gathered into a window of a megabyte (or a block fed in
// place is the window, with the few bytes the last one held back put in front of it), the
// window is cut after whitespace into chunks, and the pool reads each chunk's tokens into
// numbers. Then, in file order, a chunk of nothing but numbers that falls inside "[triangles]"
// lands in the vertex list as coordinates, copied by the pool into the places worked out for
// it; one that falls outside every section is passed over; every other chunk (one holding a
// header, a "//", a 0x1A or NUL byte, or falling inside another section) goes to a
// SceneTextParser, which also keeps the state between chunks. Where the window or the numbers
// cannot have memory, the rest of the file goes to the SceneTextParser alone, which needs none.
// Files are headers and then long runs of numbers, so nearly all of the bytes take the
// parallel path.
//
// Threads: the calling thread alone owns the SceneTextParser, the window, the chunk list and the
// vertex list's size. In the first pool run each chunk task writes only its own Chunk's
// plain/count and its share of numbers_, reading the window's bytes, and the companion's tasks
// read the vertex list: nothing writes either during that run. In the second each placement
// task writes only its own range of the vertex list's coordinates, sized before the run.
// They meet where each Run returns: the calling thread reads the tasks' results only after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "parallel/worker_pool.h"
#include "scene/load_companion.h"
#include "scene/scene_model.h"
#include "scene/scene_text_parser.h"

class ParallelSceneParser {
public:
    // A window small enough that a companion keeps pace with it in little memory.
    static constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
    static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
    // The first window is small, so that the vertices of a file show its density early; fed in
    // place, the first block is best of this size.
    static constexpr std::size_t kFirstWindowBytes = 4 * kChunkBytes;

    ParallelSceneParser(Scene& target, parallel::WorkerPool& pool,
                        std::size_t windowBytes = kWindowBytes,
                        std::size_t chunkBytes = kChunkBytes);

    // Work to do beside the reading of each window, or nullptr for none.
    void SetCompanion(LoadCompanion* companion) { companion_ = companion; }
    // As SceneTextParser's.
    void SetRoom(const ModelRoom* room) {
        room_ = room;
        sequential_.SetRoom(room);
    }
    bool Full() const { return sequential_.Full(); }
    // As SceneTextParser::Feed; the end of the text may be noticed a window later.
    bool Feed(const char* data, std::size_t size);
    // The same for a block that is parsed where it lies, as one window, without being copied:
    // the parser may write the `headroom` bytes in front of it, and reads it only until this
    // returns. Blocks fed this way are best of a window's size.
    bool FeedInPlace(char* data, std::size_t size, std::size_t headroom);
    void Finish();
    // Bytes fed so far that have been parsed, those still held in the window not counted: what
    // the vertices so far have come from.
    std::uint64_t Taken() const { return fed_ - window_.size(); }

private:
    struct Chunk {
        std::size_t begin = 0;
        std::size_t end = 0;
        bool plain = false;  // numbers only, no marker, no end byte
        // The numbers when plain, in the window's share of numbers_: room for one per three
        // bytes; a chunk of still shorter numbers is left to the sequential parser.
        double* numbers = nullptr;
        std::size_t room = 0;
        std::size_t count = 0;
    };
    struct Placement {
        std::size_t chunk;
        std::size_t count;       // the chunk's numbers copied, from its first
        std::size_t coordinate;  // where the first goes, counted in doubles of the vertex list
    };

    // Takes the window's bytes up to its last separator, or all of them at the end; gives the
    // bytes taken.
    std::size_t TakeWindow(const char* bytes, std::size_t size, bool last);
    // For want of memory, the window's bytes from `from` and the rest of the file go to the
    // sequential parser alone.
    void GoAlone(const char* bytes, std::size_t size, std::size_t from);
    void ReadChunk(Chunk& chunk);

    Scene& target_;
    parallel::WorkerPool& pool_;
    LoadCompanion* companion_ = nullptr;
    const ModelRoom* room_ = nullptr;
    SceneTextParser sequential_;
    std::size_t windowBytes_;
    std::size_t chunkBytes_;
    // The bytes gathered for the next window; fed in place, only those held back from the last.
    std::vector<char> window_;
    const char* span_ = nullptr;  // the bytes of the window being taken
    std::size_t windowFill_;      // the bytes that make the next window full
    bool alone_ = false;
    std::uint64_t fed_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<Placement> placements_;
    // One block for every chunk's numbers.
    std::unique_ptr<double[]> numbers_;
    std::size_t numbersRoom_ = 0;
};
