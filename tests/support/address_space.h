// Scarce memory on demand: a process limits its own address space to what it already uses plus
// a little, so that the next large allocation fails as it does on a full machine or in a 32-bit
// process. AddressSanitizer reserves terabytes of shadow address space up front, so under it a
// limit cannot be set this way and the tests that need one skip.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace scarce_memory {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kLimitsApply = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kLimitsApply = false;
#else
inline constexpr bool kLimitsApply = true;
#endif
#else
inline constexpr bool kLimitsApply = true;
#endif

inline constexpr const char* kNoLimitsReason =
    "AddressSanitizer's shadow memory leaves no address-space limit to set";

// The process's mapped address space in bytes, 0 when it cannot be read.
inline std::size_t AddressSpaceInUse() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    char line[256];
    std::size_t kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmSize:", 7) == 0) {
            std::sscanf(line + 7, "%zu", &kilobytes);
            break;
        }
    }
    std::fclose(status);
    return kilobytes * 1024;
}

// Lets the process map at most `spare` bytes beyond what it maps now; true when set.
inline bool LeaveOnly(std::size_t spare) {
    const std::size_t inUse = AddressSpaceInUse();
    if (inUse == 0) {
        return false;
    }
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = static_cast<rlim_t>(inUse + spare);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// Takes the limit away again (up to the hard limit).
inline bool Lift() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = limit.rlim_max;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace scarce_memory
