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
// A guess for the first block only; later blocks go by the density the file has shown so far.
constexpr std::uint64_t kTypicalBytesPerVertex = 8;
// Room in front of each block for the few bytes the parser holds back from the block before,
// a token cut short, so that the block is parsed where it was read instead of copied.
constexpr std::size_t kBlockHeadroom = 4096;

// Reserves once for the whole file from the vertices per byte seen so far, so a large file grows
// its list with one early reallocation instead of a doubling copy near the end.
void ReserveForRest(VertexList& vertices, std::size_t loadStart, std::uint64_t consumed,
                    std::uint64_t fileSize) {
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
    vertices.reserve(loadStart + static_cast<std::size_t>(std::min(wanted, most)));
}

// A smaller copy may not be had when memory is short; the list keeps its spare room then.
void TryShrink(VertexList& vertices) noexcept {
    try {
        vertices.shrink_to_fit();
    } catch (const std::bad_alloc&) {}
}

// Hands back a large spare capacity left by a file whose density changed along the way.
void TrimSpare(VertexList& vertices) {
    const std::size_t spare = vertices.capacity() - vertices.size();
    if (spare > vertices.size() / 4 && spare > 4096) {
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
bool ReadOpenedFile(SceneFile& file, Scene& target, LoadCompanion* companion, char* block,
                    char* spare) {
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
        vertices.reserve(loadStart + static_cast<std::size_t>(firstBlock / kTypicalBytesPerVertex));

        ParallelSceneParser parser(target, parallel::SharedWorkerPool());
        FaultAhead pages(vertices);
        CompanionPair readerWork(&reads, &pages);
        // The caller's tasks first, as the reader's own come to little.
        CompanionPair beside(companion, &readerWork);
        parser.SetCompanion(&beside);
        while (got > 0 && parser.FeedInPlace(reads.block(), got, kBlockHeadroom)) {
            // The density of the bytes parsed so far; the parser may still hold some back.
            ReserveForRest(vertices, loadStart, parser.Taken(), fileSize);
            got = reads.Next();
        }
        reads.Stop();
        // A read error part-way through must not pass for a complete picture.
        if (reads.Failed()) {
            RollBack(target, loadStart, atFirstBefore);
            return false;
        }
        parser.Finish();
    } catch (const std::bad_alloc&) {
        // A model that does not fit is no picture either: the load fails as an unreadable
        // file does, with the scene as it was and the memory handed back.
        RollBack(target, loadStart, atFirstBefore);
        return false;
    }
    TrimSpare(vertices);
    return true;
}

}  // namespace

bool ReadScene(SceneFile& file, Scene& target, LoadCompanion* companion) {
    // Two blocks, each with its headroom: one parsed while the next is read into the other.
    constexpr std::size_t kStride = kBlockHeadroom + kSceneReadBlockSize;
    const std::unique_ptr<char[]> blocks(new (std::nothrow) char[2 * kStride]);
    return blocks != nullptr &&
           ReadOpenedFile(file, target, companion, blocks.get() + kBlockHeadroom,
                          blocks.get() + kStride + kBlockHeadroom);
}

bool LoadScene(const char* path, Scene& target, LoadCompanion* companion) {
    SceneFile file;
    return file.Open(path) && ReadScene(file, target, companion);
}
