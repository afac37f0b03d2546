// The one place where the scene reader meets the operating system: POSIX calls on Linux, the C
// runtime's descriptor calls in the Windows build.
#include "scene/scene_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)

// A named pipe without a server or a device name fails or opens at once here; what it opened
// is then refused by its type.
int OpenForReading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

bool IsRegularFile(int descriptor, std::uint64_t* size) {
    struct _stat64 info;
    if (_fstat64(descriptor, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
        return false;
    }
    *size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

long ReadSome(int descriptor, char* buffer, std::size_t capacity) {
    const unsigned part = capacity > INT_MAX ? INT_MAX : static_cast<unsigned>(capacity);
    return _read(descriptor, buffer, part);
}

void CloseDescriptor(int descriptor) { _close(descriptor); }

#else

// Without O_NONBLOCK, opening a pipe that has no writer waits in the kernel for one.
int OpenForReading(const char* path) {
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool IsRegularFile(int descriptor, std::uint64_t* size) {
    struct stat info;
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    *size = static_cast<std::uint64_t>(info.st_size);
    // Reads of a regular file never wait anyway; the flag goes so that they are plain reads.
    const int flags = fcntl(descriptor, F_GETFL);
    return flags != -1 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != -1;
}

long ReadSome(int descriptor, char* buffer, std::size_t capacity) {
    for (;;) {
        const ssize_t got = read(descriptor, buffer, capacity);
        if (got >= 0 || errno != EINTR) {
            return static_cast<long>(got);
        }
    }
}

void CloseDescriptor(int descriptor) { close(descriptor); }

#endif

}  // namespace

SceneFile::~SceneFile() {
    if (descriptor_ >= 0) {
        CloseDescriptor(descriptor_);
    }
}

bool SceneFile::Open(const char* path) {
    if (path == nullptr || descriptor_ >= 0) {
        return false;
    }
    const int descriptor = OpenForReading(path);
    if (descriptor < 0) {
        return false;
    }
    if (!IsRegularFile(descriptor, &size_)) {
        CloseDescriptor(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    return true;
}

std::size_t SceneFile::Read(char* buffer, std::size_t capacity) {
    std::size_t filled = 0;
    // Short reads are taken up again, so that every block but the last is full.
    while (filled < capacity && descriptor_ >= 0 && !failed_) {
        std::size_t wanted = capacity - filled;
        if (position_ >= failFrom_) {
            failed_ = true;
            break;
        }
        if (failFrom_ - position_ < wanted) {
            wanted = static_cast<std::size_t>(failFrom_ - position_);
        }
        const long got = ReadSome(descriptor_, buffer + filled, wanted);
        if (got < 0) {
            failed_ = true;
            break;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        position_ += static_cast<std::uint64_t>(got);
    }
    return failed_ ? 0 : filled;
}
