/*
 * Looks for a visible top-level window with exactly the given caption, listing the windows afresh
 * at each poll, until one appears or none is left, or the polls run out.
 */
#include "tests/windows/probe/window_search.h"

#include <cstring>

namespace {

constexpr int kPollMilliseconds = 50;
// Counts the sleeps only; windows slow to return their text make the wait longer.
constexpr int kPolls = 200;  // ten seconds

struct Search {
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchCaption(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (!IsWindowVisible(hwnd)) return TRUE;
    char text[256];
    ReadWindowText(hwnd, text, sizeof text);
    if (std::strcmp(text, search->caption) == 0) {
        search->found = hwnd;
        // Ends the enumeration, so the first match wins.
        return FALSE;
    }
    return TRUE;
}

HWND FindNow(const char* caption) {
    Search search{caption, nullptr};
    EnumWindows(MatchCaption, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

// Sends WM_GETTEXT itself because GetWindowText does not fetch a control's text from another
// process. The capacity includes the terminator and must be at least 1.
void ReadWindowText(HWND hwnd, char* out, int capacity) {
    out[0] = '\0';
    DWORD_PTR length = 0;
    // A timeout, so that a hung window cannot hang the probe.
    SendMessageTimeoutA(hwnd, WM_GETTEXT, static_cast<WPARAM>(capacity),
                        reinterpret_cast<LPARAM>(out), SMTO_ABORTIFHUNG, 2000, &length);
    out[capacity - 1] = '\0';
}

HWND WaitForTopLevelWindow(const char* caption) {
    for (int i = 0; i < kPolls; ++i) {
        if (HWND hwnd = FindNow(caption)) return hwnd;
        Sleep(kPollMilliseconds);
    }
    return nullptr;
}

bool WaitUntilGone(const char* caption) {
    for (int i = 0; i < kPolls; ++i) {
        // A window that is merely hidden counts as gone too.
        if (!FindNow(caption)) return true;
        Sleep(kPollMilliseconds);
    }
    return false;
}
