// Provided: GlobalMemoryStatusEx, from what Linux says is left to the process: the available
// memory (and free swap for the page file), within the tightest memory limit of its control
// groups, and the address space within its limit (see memory_status.h).
#include "platform/memory/memory_status.h"

#include <windows.h>

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/memory/memory_limits.h"

namespace platform {

namespace {

// x86-64 and AArch64 give a process 128 TiB of address space with 4-level page tables.
constexpr std::uint64_t kUserAddressSpace = std::uint64_t{1} << 47;

// The whole of a small system file; empty when it cannot be read.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The least any group from the process's own up to the hierarchy's root leaves it.
std::uint64_t TightestGroupRoom() {
    const GroupFolders folders =
        MemoryGroupFolders(ReadText("/proc/self/cgroup"), ReadText("/proc/self/mountinfo"));
    const char* limitFile = folders.unified ? "/memory.max" : "/memory.limit_in_bytes";
    const char* usageFile = folders.unified ? "/memory.current" : "/memory.usage_in_bytes";
    const char* cacheField = folders.unified ? "inactive_file" : "total_inactive_file";
    std::uint64_t tightest = kNoMemoryLimit;
    for (const std::string& folder : folders.nearestFirst) {
        const std::string limit = ReadText(folder + limitFile);
        if (limit.empty()) continue;  // the root group has no limit of its own
        std::uint64_t cache = 0;
        FieldValue(ReadText(folder + "/memory.stat"), cacheField, 1, &cache);
        tightest = std::min(tightest, GroupRoom(limit, ReadText(folder + usageFile), cache));
    }
    return tightest;
}

// The bytes the process has mapped (VmSize).
std::uint64_t AddressSpaceInUse() {
    std::uint64_t inUse = 0;
    return FieldValue(ReadText("/proc/self/status"), "VmSize:", 1024, &inUse) ? inUse : 0;
}

}  // namespace

MemoryLeft ReadMemoryLeft() {
    MemoryLeft left{};
    const std::string meminfo = ReadText("/proc/meminfo");
    left.group = TightestGroupRoom();
    left.system = std::min(SystemRoom(meminfo), left.group);
    std::uint64_t available = kNoMemoryLimit;
    FieldValue(meminfo, "MemAvailable:", 1024, &available);
    left.physical = std::min(available, left.group);
    FieldValue(meminfo, "MemTotal:", 1024, &left.totalPhysical);
    FieldValue(meminfo, "SwapTotal:", 1024, &left.totalSwap);
    rlimit limit{};
    left.totalAddressSpace = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                                 ? std::min<std::uint64_t>(limit.rlim_cur, kUserAddressSpace)
                                 : kUserAddressSpace;
    const std::uint64_t inUse = AddressSpaceInUse();
    left.addressSpace = left.totalAddressSpace > inUse ? left.totalAddressSpace - inUse : 0;
    return left;
}

}  // namespace platform

BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer) {
    if (lpBuffer == nullptr || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) return FALSE;
    const platform::MemoryLeft left = platform::ReadMemoryLeft();
    lpBuffer->ullTotalPhys = left.totalPhysical;
    lpBuffer->ullAvailPhys = std::min(left.physical, left.totalPhysical);
    lpBuffer->ullTotalPageFile = left.totalPhysical + left.totalSwap;
    lpBuffer->ullAvailPageFile = std::min(left.system, lpBuffer->ullTotalPageFile);
    lpBuffer->ullTotalVirtual = left.totalAddressSpace;
    lpBuffer->ullAvailVirtual = left.addressSpace;
    lpBuffer->ullAvailExtendedVirtual = 0;
    lpBuffer->dwMemoryLoad =
        left.totalPhysical == 0
            ? 0
            : static_cast<DWORD>(100 - lpBuffer->ullAvailPhys * 100 / left.totalPhysical);
    return TRUE;
}
