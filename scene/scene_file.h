// The chosen scene file, opened for reading in blocks. Opening never waits: the path is opened
// without blocking and what was opened is then examined on the open descriptor itself, so a
// pipe without a writer, a socket or a device cannot hold the viewer up, and nothing can swap
// the file between the check and the reads. Only a regular file is accepted.
#pragma once

#include <cstddef>
#include <cstdint>

class SceneFile {
public:
    SceneFile() = default;
    ~SceneFile();
    SceneFile(const SceneFile&) = delete;
    SceneFile& operator=(const SceneFile&) = delete;

    // False when the path cannot be opened for reading or names anything but a regular file
    // (a folder, a pipe, a socket, a character or block device).
    bool Open(const char* path);
    // The file's length when it was opened.
    std::uint64_t Size() const { return size_; }
    // Reads up to `capacity` bytes; 0 at the end of the file or after a read error.
    std::size_t Read(char* buffer, std::size_t capacity);
    // Whether a read has failed; the bytes read before it are all there is.
    bool Failed() const { return failed_; }

    // Makes every read from this offset on fail as a device error would, so that the handling
    // of a read error can be checked on real files.
    void FailReadsFrom(std::uint64_t offset) { failFrom_ = offset; }

private:
    int descriptor_ = -1;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t failFrom_ = UINT64_MAX;
    bool failed_ = false;
};
