#include "scene/scene_reader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "parallel/worker_pool.h"
#include "scene/parallel_scene_parser.h"
#include "scene/reading_companions.h"
#include "scene/scene_file.h"

namespace {

// Every vertex but a last cut-short one takes three tokens, each followed by a separator.
constexpr std::uint64_t kFewestBytesPerVertex = 6;
// A guess for the first block of a larger file; later blocks go by the density it has shown.
constexpr std::uint64_t kTypicalBytesPerVertex = 8;
// Room in front of each block for the few bytes the parser holds back from the block before,
// a token cut short, so that the block is parsed where it was read instead of copied.
constexpr std::size_t kBlockHeadroom = 4096;

// Reserves once for the whole file from the vertices per byte seen so far, so a large file grows
// its list with one early reallocation instead of a doubling copy near the end. This is a guess:
// where its block cannot be had the list grows as it fills instead.
void ReserveForRest(VertexList& vertices, std::size_t loadStart, std::uint64_t consumed,
                    std::uint64_t fileSize, const ModelRoom& room) {
    const std::uint64_t added = vertices.size() - loadStart;
    if (added == 0 || consumed == 0 || consumed >= fileSize) {
        return;
    }
    const double perByte = static_cast<double>(added) / static_cast<double>(consumed);
    const auto expected = static_cast<std::uint64_t>(perByte * static_cast<double>(fileSize));
    const std::uint64_t most = fileSize / kFewestBytesPerVertex + 1;
    const std::uint64_t capacity = vertices.capacity() - loadStart;
    if (expected <= capacity) {
        return;
    }
    // A sixteenth to spare for the usual wobble of the density, a quarter at least so that a
    // density that keeps rising still grows the list geometrically.
    const std::uint64_t wanted = std::max(expected + expected / 16 + 1024, capacity + capacity / 4);
    const std::uint64_t guess = loadStart + std::min(wanted, most);
    const std::size_t block = room.LargestGrowth(
        vertices.capacity(), static_cast<std::size_t>(std::min<std::uint64_t>(guess, SIZE_MAX)));
    if (block <= vertices.capacity()) {
        return;
    }
    try {
        vertices.reserve(block);
    } catch (const std::bad_alloc&) {}
}

// A smaller copy may not be had when memory is short; the list keeps its spare room then.
void TryShrink(VertexList& vertices) noexcept {
    try {
        vertices.shrink_to_fit();
    } catch (const std::bad_alloc&) {}
}

// Hands back a large spare capacity left by a file whose density changed along the way, where
// the room holds the smaller copy beside the block it leaves.
void TrimSpare(VertexList& vertices, const ModelRoom& room) {
    const std::size_t spare = vertices.capacity() - vertices.size();
    if (spare > vertices.size() / 4 && spare > 4096 &&
        room.AllowsGrowth(vertices.capacity(), vertices.size())) {
        TryShrink(vertices);
    }
}

// Puts the scene back as the load found it: its vertices and its start point.
void RollBack(Scene& target, std::size_t loadStart, const Vertex& atFirstBefore) {
    VertexList& vertices = target.MutableVertices();
    vertices.resize(loadStart);
    if (loadStart == 0) {
        VertexList().swap(vertices);
    } else {
        TryShrink(vertices);
    }
    target.SetAtFirst(atFirstBefore);
}

// The body of a load whose memory may run out at any growth of the vertex list.
bool ReadOpenedFile(SceneFile& file, Scene& target, LoadCompanion* companion, const ModelRoom& room,
                    char* block, char* spare) {
    ReadAhead reads(file, block, spare, kSceneReadBlockSize,
                    ParallelSceneParser::kFirstWindowBytes);
    std::size_t got = reads.Next();
    if (reads.Failed()) {
        return false;
    }
    VertexList& vertices = target.MutableVertices();
    const std::size_t loadStart = vertices.size();
    const Vertex atFirstBefore = target.AtFirst();
    const std::uint64_t fileSize = file.Size();
    try {
        const std::uint64_t firstBlock = std::min<std::uint64_t>(fileSize, kSceneReadBlockSize);
        // A file of one block gets room for all the vertices it can hold, and never grows.
        const std::uint64_t firstVertices = fileSize <= kSceneReadBlockSize
                                                ? fileSize / kFewestBytesPerVertex + 1
                                                : firstBlock / kTypicalBytesPerVertex;
        const std::size_t firstGuess = loadStart + static_cast<std::size_t>(firstVertices);
        try {
            vertices.reserve(room.LargestGrowth(vertices.capacity(), firstGuess));
        } catch (const std::bad_alloc&) {
            // Only a guess, like the later ones: the list grows as it fills.
        }

        ParallelSceneParser parser(target, parallel::SharedWorkerPool());
        parser.SetRoom(&room);
        FaultAhead pages(vertices);
        CompanionPair readerWork(&reads, &pages);
        // The caller's tasks first, as the reader's own come to little.
        CompanionPair beside(companion, &readerWork);
        parser.SetCompanion(&beside);
        while (got > 0 && parser.FeedInPlace(reads.block(), got, kBlockHeadroom)) {
            // The density of the bytes parsed so far; the parser may still hold some back.
            ReserveForRest(vertices, loadStart, parser.Taken(), fileSize, room);
            got = reads.Next();
        }
        reads.Stop();
        // A read error part-way through must not pass for a complete picture.
        if (reads.Failed()) {
            RollBack(target, loadStart, atFirstBefore);
            return false;
        }
        parser.Finish();
        // A model larger than its room is no picture either, as one that does not fit.
        if (parser.Full()) {
            RollBack(target, loadStart, atFirstBefore);
            return false;
        }
    } catch (const std::bad_alloc&) {
        // A model that does not fit is no picture either: the load fails as an unreadable
        // file does, with the scene as it was and the memory handed back.
        RollBack(target, loadStart, atFirstBefore);
        return false;
    }
    TrimSpare(vertices, room);
    return true;
}

}  // namespace

bool ReadScene(SceneFile& file, Scene& target, LoadCompanion* companion, const ModelRoom& room) {
    // Two blocks, each with its headroom: one parsed while the next is read into the other.
    constexpr std::size_t kStride = kBlockHeadroom + kSceneReadBlockSize;
    const std::unique_ptr<char[]> blocks(new (std::nothrow) char[2 * kStride]);
    return blocks != nullptr &&
           ReadOpenedFile(file, target, companion, room, blocks.get() + kBlockHeadroom,
                          blocks.get() + kStride + kBlockHeadroom);
}

bool LoadScene(const char* path, Scene& target, LoadCompanion* companion, const ModelRoom& room) {
    SceneFile file;
    return file.Open(path) && ReadScene(file, target, companion, room);
}
