// What Linux says is left to this process, read afresh on every call: the memory of its
// tightest control group (the unified hierarchy's memory.max, or the older controller's
// limit), the system's available memory and free swap, and the address space its limit
// (RLIMIT_AS) leaves. GlobalMemoryStatusEx reports them as Windows reports physical memory,
// the page file and the virtual address space.
#pragma once

#include <cstdint>

namespace platform {

struct MemoryLeft {
    std::uint64_t group;     // kNoMemoryLimit without a limited group
    std::uint64_t system;    // available memory and free swap
    std::uint64_t physical;  // available memory alone
    std::uint64_t totalPhysical;
    std::uint64_t totalSwap;
    std::uint64_t addressSpace;       // what the address-space limit leaves
    std::uint64_t totalAddressSpace;  // the limit, or the user address space
};

MemoryLeft ReadMemoryLeft();

}  // namespace platform
