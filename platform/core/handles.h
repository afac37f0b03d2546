// Handle values: every window, drawing object, icon and cursor gets a number of its own that is
// never given out again, so a stale handle stays invalid for the rest of the run.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform {

class HandleSpace {
public:
    std::uintptr_t Next() { return next_ += 8; }

private:
    std::uintptr_t next_ = 0x10000;
};

template <typename Handle>
Handle ToHandle(std::uintptr_t value) {
    return reinterpret_cast<Handle>(value);
}

template <typename Handle>
std::uintptr_t HandleValue(Handle handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Resource names given as numbers (MAKEINTRESOURCEA) are not pointers; our resources have names.
inline bool IsIntResource(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}

}  // namespace platform
