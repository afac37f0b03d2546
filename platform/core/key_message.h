// The lParam of the WM_KEYDOWN messages this platform posts. The low 32 bits follow the
// Windows layout (repeat count 1, extended-key bit, previous-state bit for auto-repeat). The
// high half, which a 32-bit program never sees, carries the Shift state at the press, for the
// dialog manager's Shift+Tab, and a serial number under which the display keeps the original
// key event, so that a control's default handling can give the key to its widget.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform {

static_assert(sizeof(LPARAM) == 8, "the key serial travels in the high half of lParam");

constexpr LPARAM MakeKeyLParam(bool extended, bool autoRepeat, bool shift, std::uint32_t serial) {
    std::uint64_t low = 1u | (extended ? 1u << 24 : 0u) | (autoRepeat ? 1u << 30 : 0u);
    std::uint64_t high = (serial & 0x7fffffffu) | (shift ? 0x80000000u : 0u);
    return static_cast<LPARAM>(low | (high << 32));
}

constexpr bool KeyShift(LPARAM lParam) {
    return ((static_cast<std::uint64_t>(lParam) >> 63) & 1u) != 0;
}

constexpr std::uint32_t KeySerial(LPARAM lParam) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(lParam) >> 32) & 0x7fffffffu);
}

constexpr bool KeyAutoRepeat(LPARAM lParam) { return ((lParam >> 30) & 1) != 0; }

}  // namespace platform
