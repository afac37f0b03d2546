// Finding the viewer's windows from another process, as a user finds them on the screen: by
// caption, and for a dialog by its owner.
#pragma once

#include <windows.h>

// The visible top-level window with exactly this caption (CP1251), waiting up to ten seconds
// for it to appear; nullptr when none does.
HWND WaitForTopLevelWindow(const char* caption);

// True when no visible top-level window has this caption within ten seconds.
bool WaitUntilGone(const char* caption);

// The caption of a window as CP1251 bytes, read through WM_GETTEXT.
void ReadWindowText(HWND hwnd, char* out, int capacity);
