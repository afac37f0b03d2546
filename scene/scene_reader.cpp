#include "scene/scene_reader.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>

#include "parallel/worker_pool.h"
#include "scene/parallel_scene_parser.h"

namespace {

// Every vertex but a last cut-short one takes three tokens, each followed by a separator.
constexpr std::uint64_t kFewestBytesPerVertex = 6;
// A guess for the first block only; later blocks go by the density the file has shown so far.
constexpr std::uint64_t kTypicalBytesPerVertex = 8;

std::uint64_t FileSize(std::ifstream& file) {
    const std::streamoff end = file.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in);
    const std::streamoff start = file.rdbuf()->pubseekpos(0, std::ios::in);
    return end > 0 && start == 0 ? static_cast<std::uint64_t>(end) : 0;
}

std::size_t ReadBlock(std::ifstream& file, char* block) {
    file.read(block, static_cast<std::streamsize>(kSceneReadBlockSize));
    return static_cast<std::size_t>(file.gcount());
}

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

// Hands back a large spare capacity left by a file whose density changed along the way.
void TrimSpare(VertexList& vertices) {
    const std::size_t spare = vertices.capacity() - vertices.size();
    if (spare > vertices.size() / 4 && spare > 4096) {
        vertices.shrink_to_fit();
    }
}

}  // namespace

bool LoadScene(const char* path, Scene& target) {
    if (path == nullptr) {
        return false;
    }
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    const std::uint64_t fileSize = FileSize(file);
    const std::unique_ptr<char[]> block(new char[kSceneReadBlockSize]);
    std::size_t got = ReadBlock(file, block.get());
    // A folder opens but cannot be read.
    if (file.bad()) {
        return false;
    }

    VertexList& vertices = target.MutableVertices();
    const std::size_t loadStart = vertices.size();
    const Vertex atFirstBefore = target.AtFirst();
    const std::uint64_t firstBlock = std::min<std::uint64_t>(fileSize, kSceneReadBlockSize);
    vertices.reserve(loadStart + static_cast<std::size_t>(firstBlock / kTypicalBytesPerVertex));

    ParallelSceneParser parser(target, parallel::SharedWorkerPool());
    std::uint64_t consumed = 0;
    while (got > 0 && parser.Feed(block.get(), got)) {
        consumed += got;
        ReserveForRest(vertices, loadStart, consumed, fileSize);
        got = ReadBlock(file, block.get());
    }
    // A read error part-way through must not pass for a complete picture: the scene goes back
    // to what it held and the load fails like an unreadable file.
    if (file.bad()) {
        vertices.resize(loadStart);
        vertices.shrink_to_fit();
        target.SetAtFirst(atFirstBefore);
        return false;
    }
    parser.Finish();
    TrimSpare(vertices);
    return true;
}
