// The Windows cursor functions: the standard arrow and wait cursors, and the cursor shown while
// the program is busy, over the current WindowSystem.
//
// Provided: LoadCursorA (IDC_ARROW and IDC_WAIT with a null instance; null for anything else),
// SetCursor (the wait cursor over every window of the program at once, any other cursor gives
// them their own back; returns the one shown before). Not provided: the program's own cursor
// resources, ShowCursor, a cursor per window or per position.
#include <windows.h>

#include "platform/core/window_system.h"

using platform::System;

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    if (hInstance) return nullptr;
    if (lpCursorName == IDC_ARROW) return System().LoadArrowCursor();
    if (lpCursorName == IDC_WAIT) return System().LoadWaitCursor();
    return nullptr;
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) { return System().SetCursor(hCursor); }
