// A memory control group of a test's own, limited to a number of bytes, for a child process to
// move into: the memory it then takes is counted against the limit, and past it the kernel
// takes it back or kills the process, as in a container. Made beside the test process's own
// group (the unified hierarchy lets no group hold both processes and child groups with
// controllers), or inside it under the older memory controller. Needs root and a writable
// hierarchy; where the system does not allow it, Made is false and Why says what stopped it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/memory/memory_limits.h"

namespace scarce_memory {

class MemoryGroup {
public:
    explicit MemoryGroup(std::uint64_t bytes) {
        const platform::GroupFolders folders =
            platform::MemoryGroupFolders(Text("/proc/self/cgroup"), Text("/proc/self/mountinfo"));
        if (folders.nearestFirst.empty()) {
            why_ = "no memory control group hierarchy is mounted";
            return;
        }
        const std::string& own = folders.nearestFirst.front();
        const std::string parent =
            folders.unified && folders.nearestFirst.size() > 1 ? folders.nearestFirst[1] : own;
        const std::string folder = parent + "/veltrano-test-" + std::to_string(getpid());
        if (mkdir(folder.c_str(), 0755) != 0) {
            why_ = "cannot make a control group at " + folder;
            return;
        }
        folder_ = folder;
        const char* limitFile = folders.unified ? "/memory.max" : "/memory.limit_in_bytes";
        if (!Write(folder_ + limitFile, std::to_string(bytes))) {
            why_ = "the memory controller is not enabled for " + folder_;
            Remove();
        }
    }
    ~MemoryGroup() { Remove(); }
    MemoryGroup(const MemoryGroup&) = delete;
    MemoryGroup& operator=(const MemoryGroup&) = delete;

    bool Made() const { return !folder_.empty(); }
    const std::string& Why() const { return why_; }
    const std::string& Folder() const { return folder_; }

    // Moves the calling process, all its threads, into the group at `folder`.
    static bool Join(const std::string& folder) {
        return Write(folder + "/cgroup.procs", std::to_string(getpid()));
    }

private:
    static std::string Text(const char* path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool Write(const std::string& path, const std::string& text) {
        std::ofstream out(path);
        out << text << std::flush;
        return static_cast<bool>(out);
    }
    // A group can go only once no process is left in it.
    void Remove() {
        if (!folder_.empty()) rmdir(folder_.c_str());
        folder_.clear();
    }

    std::string folder_;
    std::string why_;
};

}  // namespace scarce_memory
