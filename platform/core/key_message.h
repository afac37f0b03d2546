// The lParam of the WM_KEYDOWN messages this platform posts. The low 32 bits follow the
// Windows layout (repeat count 1, extended-key bit, previous-state bit for auto-repeat). The
// high half, which a 32-bit program never sees, carries the Shift and Ctrl states at the press:
// there is no GetKeyState here, and the dialog manager's Shift+Tab and a control's own keys
// need them.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform {

static_assert(sizeof(LPARAM) == 8, "the modifier states travel in the high half of lParam");

constexpr std::uint64_t kKeyShiftBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kKeyControlBit = std::uint64_t{1} << 62;

constexpr LPARAM MakeKeyLParam(bool extended, bool autoRepeat, bool shift, bool control) {
    std::uint64_t bits = 1u | (extended ? 1u << 24 : 0u) | (autoRepeat ? 1u << 30 : 0u);
    if (shift) bits |= kKeyShiftBit;
    if (control) bits |= kKeyControlBit;
    return static_cast<LPARAM>(bits);
}

constexpr bool KeyShift(LPARAM lParam) {
    return (static_cast<std::uint64_t>(lParam) & kKeyShiftBit) != 0;
}

constexpr bool KeyControl(LPARAM lParam) {
    return (static_cast<std::uint64_t>(lParam) & kKeyControlBit) != 0;
}

constexpr bool KeyExtended(LPARAM lParam) { return ((lParam >> 24) & 1) != 0; }

constexpr bool KeyAutoRepeat(LPARAM lParam) { return ((lParam >> 30) & 1) != 0; }

}  // namespace platform
