// Loads arbitrary bytes as a scene file through LoadScene itself: the file is opened and read in
// its 1 MiB blocks like any chosen file. The bytes are placed after enough spaces that a block
// boundary falls at a point of them the input's hash picks (spaces before the first token
// change nothing), and some inputs have their reads fail from a point on, as a device error
// would. The file lives in memory (a memfd, a regular file to every call the reader makes).
//
// Checked against the plain reading, into a scene that already holds a vertex and a start
// point: a load that succeeds appends exactly what the plain reading finds; a failed read
// leaves the scene exactly as it was; a failure before the text's end always fails the load.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/plain_reading.h"
#include "scene/scene_file.h"
#include "scene/scene_model.h"
#include "scene/scene_reader.h"

namespace {

const std::vector<Vertex> kBefore = {{9, 8, 7}};
constexpr Vertex kAtFirstBefore{1, 2, 3};

std::uint64_t Hash(const std::uint8_t* data, std::size_t size) {
    std::uint64_t state = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        state = (state ^ data[i]) * 1099511628211ull;
    }
    return state;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The scratch file, made once; each input rewrites it whole.
int ScratchFile() {
    static const int descriptor = memfd_create("scene", MFD_CLOEXEC);
    if (descriptor < 0) {
        Fail("no memfd");
    }
    return descriptor;
}

void WriteAll(int descriptor, const void* bytes, std::size_t size, off_t at) {
    const char* from = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t wrote = pwrite(descriptor, from, size, at);
        if (wrote <= 0) {
            Fail("cannot write the scratch file");
        }
        from += wrote;
        size -= static_cast<std::size_t>(wrote);
        at += wrote;
    }
}

Scene FilledScene() {
    Scene scene;
    for (const Vertex& v : kBefore) {
        scene.Append(v);
    }
    scene.SetAtFirst(kAtFirstBefore);
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint64_t hash = Hash(data, size);
    // Half the inputs are read as they stand; the others straddle the first block boundary.
    std::size_t padding = 0;
    if (hash % 2 != 0) {
        padding = kSceneReadBlockSize - static_cast<std::size_t>((hash >> 8) % (size + 1));
    }
    static const std::string spaces(kSceneReadBlockSize, ' ');
    const int descriptor = ScratchFile();
    if (ftruncate(descriptor, 0) != 0) {
        Fail("cannot empty the scratch file");
    }
    WriteAll(descriptor, spaces.data(), padding, 0);
    WriteAll(descriptor, data, size, static_cast<off_t>(padding));
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    const std::uint64_t fileSize = padding + size;

    const PlainReading expected = PlainRead(data, size, kAtFirstBefore);
    Scene scene = FilledScene();
    if ((hash >> 40) % 3 != 0) {
        if (!LoadScene(path.c_str(), scene)) {
            Fail("a regular file failed to load");
        }
        ExpectScene(scene, kBefore, expected, "LoadScene");
        return 0;
    }

    const std::uint64_t failFrom = (hash >> 44) % (fileSize + 1);
    SceneFile file;
    if (!file.Open(path.c_str())) {
        Fail("a regular file failed to open");
    }
    file.FailReadsFrom(failFrom);
    if (ReadScene(file, scene)) {
        // Only a text that ends at a NUL or 0x1A before the failing point can still be whole.
        const std::size_t textEnd = TextEnd(data, size);
        if (textEnd == size || failFrom <= padding + textEnd) {
            Fail("a failed read passed for a complete load");
        }
        ExpectScene(scene, kBefore, expected, "ReadScene past its text's end");
    } else {
        ExpectScene(scene, kBefore, PlainReading{{}, kAtFirstBefore}, "a failed read");
    }
    return 0;
}
