// The files a hostile or unlucky user can choose, each through LoadScene: every one either loads
// as the format says or fails like a file that cannot be opened, with the scene as it was. None
// blocks, none aborts. The files are made at test time; the large ones only for their case.
// Pipes, sockets, devices, file modes and address-space limits are POSIX's: the Windows build
// leaves this out.
#ifndef _WIN32
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "parallel/worker_pool.h"
#include "scene/scene_file.h"
#include "scene/scene_reader.h"
#include "tests/scene/scene_test_files.h"
#include "tests/support/address_space.h"

using namespace std::string_literals;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
const Vertex kAtFirstBefore{1, 2, 3};
const Vertex kVertexBefore{9, 8, 7};

// Bytes of a fixed pseudo-random stream without the two bytes that end the text, so that all of
// them are read.
std::string NoiseBytes(std::size_t size) {
    std::string bytes(size, ' ');
    std::uint32_t state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        const auto byte = static_cast<unsigned char>(state >> 24);
        b = static_cast<char>(byte == 0 || byte == 0x1A ? ' ' : byte);
    }
    return bytes;
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string bytes;
    bytes.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        bytes += piece;
    }
    return bytes;
}

// Folders of Cyrillic names (two bytes a letter), each within the file system's name limit,
// down to a path of at least `bytes`.
std::string DeepCyrillicFolder(const ScratchFolder& folder, std::size_t bytes) {
    std::filesystem::path path = folder.Path();
    const std::string name = Repeat("папка", 20);  // 200 bytes
    while (path.string().size() + 1 + name.size() + 20 < bytes) {
        path /= name;
    }
    path /= Repeat("д", (bytes - path.string().size() - 1 - 20) / 2);
    std::filesystem::create_directories(path);
    return path.string();
}

// The bytes, then zero bytes up to `size`: a hole the file system stores as nothing, so a file
// of many gigabytes costs no disk.
std::string WriteWithHole(const ScratchFolder& folder, const char* name, const std::string& bytes,
                          std::uint64_t size) {
    const std::string path = folder.Write(name, bytes);
    return truncate(path.c_str(), static_cast<off_t>(size)) == 0 ? path : "";
}

// A few dense vertices and a long run of spaces, in either order: the same model whichever
// comes first, though a reservation guessed from the first block differs by a factor of twenty.
constexpr int kDenseVertices = 200'000;
std::string DenseAndSpaces(const ScratchFolder& folder, const char* name, bool denseFirst) {
    const std::string dense = Repeat("1 2 3\n", kDenseVertices);
    const std::string spaces(24 * kMiB, ' ');
    return folder.Write(
        name, denseFirst ? "[triangles]\n" + dense + spaces : "[triangles]\n" + spaces + dense);
}

std::string MakeFifo(const ScratchFolder& folder, const char* name) {
    const std::string path = (folder.Path() / name).string();
    return mkfifo(path.c_str(), 0600) == 0 ? path : "";
}

struct HostileCase {
    const char* name;
    // Makes the file in the folder and gives the path to choose.
    std::function<std::string(const ScratchFolder&)> make;
    // Whether it loads, and then how many vertices it adds (-1: any number) and the start point.
    bool loads;
    int vertices;
    Vertex atFirst;
    // Reads fail from this offset on (SIZE_MAX: never).
    std::size_t failReadsFrom = SIZE_MAX;
    // Loaded by a process that is not root, or with only so much address space left (0: any).
    bool asOtherUser = false;
    std::size_t spareAddressSpace = 0;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

const HostileCase kHostileCases[] = {
    // name, how the file is made, loads, vertices added, start point afterwards
    {"Empty", [](const ScratchFolder& f) { return f.Write("empty.txt", ""); }, true, 0,
     kAtFirstBefore},
    {"WhitespaceOnly", [](const ScratchFolder& f) { return f.Write("blank.txt", " \r\n\t\v\f"); },
     true, 0, kAtFirstBefore},
    {"TenMegabytesOfNoise",
     [](const ScratchFolder& f) { return f.Write("noise.bin", NoiseBytes(10 * kMiB)); }, true, -1,
     kAtFirstBefore},
    {"Utf16WithByteOrderMark",
     [](const ScratchFolder& f) {
         return f.Write("utf16.txt",
                        "\xFF\xFE[\0t\0r\0i\0a\0n\0g\0l\0e\0s\0]\0 \0"
                        "1\0"s);
     },
     true, 0, kAtFirstBefore},
    {"Utf8ByteOrderMark",
     [](const ScratchFolder& f) { return f.Write("bom.txt", "\xEF\xBB\xBF[triangles] 1 2 3"); },
     true, 0, kAtFirstBefore},
    {"TenMegabyteTokenOfDigits",
     [](const ScratchFolder& f) {
         return f.Write("digits.txt",
                        "[at_first] 4 5 6 [triangles] " + std::string(10 * kMiB, '7') + " 5 6\n");
     },
     true,
     1,
     {4, 5, 6}},
    {"TenMegabyteTokenOfLetters",
     [](const ScratchFolder& f) {
         return f.Write("letters.txt",
                        "[triangles] 1 2 3 " + std::string(10 * kMiB, 'x') + " 4 5\n");
     },
     true, 2, kAtFirstBefore},
    {"ThirtyTwoMegabytesOfSpaces",
     [](const ScratchFolder& f) {
         return f.Write("spaces.txt", std::string(32 * kMiB, ' ') + "[triangles] 1 2 3");
     },
     true, 1, kAtFirstBefore},
    {"DeepCyrillicPathOf4000Bytes",
     [](const ScratchFolder& f) {
         return f.Write((std::filesystem::path(DeepCyrillicFolder(f, 4000)) / "сцена.txt")
                            .lexically_relative(f.Path())
                            .string(),
                        "[triangles] 1 2 3");
     },
     true, 1, kAtFirstBefore},
    {"PathBeyondTheSystemsLimit",
     [](const ScratchFolder& f) { return (f.Path() / Repeat("a/", 2100)).string() + "scene.txt"; },
     false, 0, kAtFirstBefore},
    {"NewlineInTheName",
     [](const ScratchFolder& f) { return f.Write("two\nlines.txt", "[triangles] 1 2 3"); }, true, 1,
     kAtFirstBefore},
    {"ReadErrorAtTheFirstByte",
     [](const ScratchFolder& f) { return f.Write("error0.txt", "[triangles] 1 2 3"); }, false, 0,
     kAtFirstBefore, 0},
    {"ReadErrorAtTwoMegabytes",
     [](const ScratchFolder& f) {
         return f.Write("error2.txt",
                        "[at_first] 4 5 6 [triangles]\n" + Repeat("1 2 3\n", kMiB / 2));
     },
     false, 0, kAtFirstBefore, 2 * kMiB},
    // The text ends (0x1A) in the second megabyte: the failing reads after it, even one made
    // ahead while the bytes before it are parsed, are of no concern to the load.
    {"ReadErrorAfterTheEndOfTheText",
     [](const ScratchFolder& f) {
         return f.Write("error-after-end.txt",
                        "[triangles]\n" + Repeat("1 2 3\n", 180000) + "\x1A" + Repeat("7 ", kMiB));
     },
     true, 180000, kAtFirstBefore, 2 * kMiB},
    {"DevZero", [](const ScratchFolder&) { return "/dev/zero"s; }, false, 0, kAtFirstBefore},
    {"DevUrandom", [](const ScratchFolder&) { return "/dev/urandom"s; }, false, 0, kAtFirstBefore},
    {"DevNull", [](const ScratchFolder&) { return "/dev/null"s; }, false, 0, kAtFirstBefore},
    {"PipeWithoutWriter", [](const ScratchFolder& f) { return MakeFifo(f, "pipe"); }, false, 0,
     kAtFirstBefore},
    {"PipeWithWriterAndData",
     [](const ScratchFolder& f) {
         // Opened for reading and writing, a pipe does not wait; the descriptor stays open for
         // the rest of the test as the pipe's writer.
         const std::string path = MakeFifo(f, "busy-pipe");
         const int writer = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
         const bool wrote = writer >= 0 && write(writer, "[triangles] 1 2 3\n", 18) == 18;
         return wrote ? path : "";
     },
     false, 0, kAtFirstBefore},
    {"Socket",
     [](const ScratchFolder& f) {
         const std::string path = (f.Path() / "socket").string();
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         const bool bound =
             s >= 0 && bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         return bound ? path : "";
     },
     false, 0, kAtFirstBefore},
    {"Folder", [](const ScratchFolder& f) { return f.Path().string(); }, false, 0, kAtFirstBefore},
    {"SymbolicLinkLoop",
     [](const ScratchFolder& f) {
         const std::filesystem::path a = f.Path() / "a.txt";
         std::filesystem::create_symlink("b.txt", a);
         std::filesystem::create_symlink("a.txt", f.Path() / "b.txt");
         return a.string();
     },
     false, 0, kAtFirstBefore},
    {"SymbolicLinkToAFile",
     [](const ScratchFolder& f) {
         f.Write("target.txt", "[triangles] 1 2 3 4 5 6");
         std::filesystem::create_symlink("target.txt", f.Path() / "link.txt");
         return (f.Path() / "link.txt").string();
     },
     true, 2, kAtFirstBefore},
    {"VanishedBeforeOpening",
     [](const ScratchFolder& f) {
         const std::string path = f.Write("gone.txt", "[triangles] 1 2 3");
         std::filesystem::remove(path);
         return path;
     },
     false, 0, kAtFirstBefore},
    {"Unreadable",
     [](const ScratchFolder& f) {
         const std::string path = f.Write("locked.txt", "[triangles] 1 2 3");
         return chmod(path.c_str(), 0) == 0 ? path : "";
     },
     false, 0, kAtFirstBefore, SIZE_MAX, true},
    // A zero byte ends the text: one triangle, whatever follows, with memory to spare or not.
    {"OneTriangleBeforeTwelveGigabytesOfZeros",
     [](const ScratchFolder& f) {
         return WriteWithHole(f, "hole.txt", "[triangles]\n1 2 3 4 5 6 7 8 9\n", 12ull << 30);
     },
     true, 3, kAtFirstBefore},
    {"OneTriangleBeforeTwelveGigabytesOfZerosInLittleMemory",
     [](const ScratchFolder& f) {
         return WriteWithHole(f, "hole.txt", "[triangles]\n1 2 3 4 5 6 7 8 9\n", 12ull << 30);
     },
     true, 3, kAtFirstBefore, SIZE_MAX, false, 16 * kMiB},
    // The list sized from the first block would not fit in the memory left; the model does.
    {"DenseVerticesThenSpacesInLittleMemory",
     [](const ScratchFolder& f) { return DenseAndSpaces(f, "dense-first.txt", true); }, true,
     kDenseVertices, kAtFirstBefore, SIZE_MAX, false, 48 * kMiB},
    {"SpacesThenDenseVerticesInLittleMemory",
     [](const ScratchFolder& f) { return DenseAndSpaces(f, "dense-last.txt", false); }, true,
     kDenseVertices, kAtFirstBefore, SIZE_MAX, false, 48 * kMiB},
    {"ModelLargerThanTheMemoryLeft",
     [](const ScratchFolder& f) {
         return f.Write("large.txt", "[triangles]\n" + Repeat("1 2 3\n", 2'000'000));
     },
     false, 0, kAtFirstBefore, SIZE_MAX, false, 8 * kMiB},
};

// The load and every check of the outcome; false with a message on the first that fails.
bool LoadAsExpected(const HostileCase& c, const std::string& path, std::string* why) {
    Scene target;
    target.Append(kVertexBefore);
    target.SetAtFirst(kAtFirstBefore);
    bool loaded = false;
    if (c.failReadsFrom != SIZE_MAX) {
        SceneFile file;
        if (!file.Open(path.c_str())) {
            *why = "the file did not open";
            return false;
        }
        file.FailReadsFrom(c.failReadsFrom);
        loaded = ReadScene(file, target);
    } else {
        loaded = LoadScene(path.c_str(), target);
    }
    const int added = target.Count() - 1;
    if (loaded != c.loads) {
        *why = loaded ? "loaded" : "failed to load";
    } else if (!SameVertex(target.At(0), kVertexBefore)) {
        *why = "the vertex held before is now " + Describe(target.At(0));
    } else if (c.vertices >= 0 && added != c.vertices) {
        *why = std::to_string(added) + " vertices added";
    } else if (!SameVertex(target.AtFirst(), c.atFirst)) {
        *why = "start point " + Describe(target.AtFirst());
    } else if (!loaded && target.Vertices().capacity() > 16) {
        *why = "the failed load kept room for " + std::to_string(target.Vertices().capacity());
    } else {
        return true;
    }
    return false;
}

// Exit codes of a child that loads the file: 0 as expected, 1 not, 2 cannot set itself up.
[[noreturn]] void LoadInChild(const HostileCase& c, const std::string& path) {
    if (c.asOtherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
        _exit(2);
    }
    // The viewer's workers are running before any load; started under the limit, their stacks
    // would take the room meant for the model.
    parallel::SharedWorkerPool();
    if (c.spareAddressSpace != 0 && !scarce_memory::LeaveOnly(c.spareAddressSpace)) {
        _exit(2);
    }
    std::string why;
    const bool ok = LoadAsExpected(c, path, &why);
    if (!ok) {
        std::fprintf(stderr, "%s\n", why.c_str());
    }
    _exit(ok ? 0 : 1);
}

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, LoadsAsTheFormatSaysOrFailsWithTheSceneAsItWas) {
    const HostileCase& c = GetParam();
    if (c.spareAddressSpace != 0 && !scarce_memory::kLimitsApply) {
        GTEST_SKIP() << scarce_memory::kNoLimitsReason;
    }
    ScratchFolder folder;
    const std::string path = c.make(folder);
    ASSERT_FALSE(path.empty()) << "the file could not be made";
    if (!c.asOtherUser && c.spareAddressSpace == 0) {
        std::string why;
        EXPECT_TRUE(LoadAsExpected(c, path, &why)) << why;
        return;
    }
    // Root reads any file, and a limit would stay with the test process: a child of its own.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        LoadInChild(c, path);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "the child cannot give up root rights or limit its memory here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileFile, testing::ValuesIn(kHostileCases),
                         [](const testing::TestParamInfo<HostileCase>& row) {
                             return std::string(row.param.name);
                         });

}  // namespace

#endif  // _WIN32
