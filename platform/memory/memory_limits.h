// The memory a Linux process can still have, worked out from the texts the system gives: its
// control groups' limits and usage, the system's available memory and swap. Plain C++ over the
// texts, so that each rule is tested on its own; memory_status.cpp reads the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::uint64_t kNoMemoryLimit = UINT64_MAX;

// The number after `key` at the start of a line ("MemAvailable:", "inactive_file"), times
// `unit`; false when no line has it.
bool FieldValue(std::string_view text, std::string_view key, std::uint64_t unit,
                std::uint64_t* value);

// /proc/meminfo: the available memory and free swap, what a process can still be given
// without the system taking it back from elsewhere; kNoMemoryLimit when unknown.
std::uint64_t SystemRoom(std::string_view meminfo);

// One control group's limit file ("max" or a number) and usage file, with the file cache it
// could drop: what it still lets its processes have. An unreadable usage counts as none.
std::uint64_t GroupRoom(std::string_view limit, std::string_view usage, std::uint64_t dropCache);

// The hierarchy a process's memory is counted in, from /proc/self/cgroup and
// /proc/self/mountinfo: the folders of its group and of every group above it, nearest first,
// and whether they are of the unified hierarchy (memory.max) or the older memory controller
// (memory.limit_in_bytes). Empty when no memory hierarchy is mounted.
struct GroupFolders {
    bool unified = true;
    std::vector<std::string> nearestFirst;
};
GroupFolders MemoryGroupFolders(std::string_view procCgroup, std::string_view mountinfo);

}  // namespace platform
