// The Windows cursor functions: the standard arrow and wait cursors, and the cursor shown while
// the program is busy, over the current WindowSystem.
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
