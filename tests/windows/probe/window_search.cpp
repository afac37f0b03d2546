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

void ReadWindowText(HWND hwnd, char* out, int capacity) {
    out[0] = '\0';
    // Read wide and written in code page 1251 whatever the system's ANSI code page, so that a
    // text reads back as the viewer's own bytes only if the screen shows it as they mean.
    wchar_t wide[512] = {};
    const int chars = capacity < 512 ? capacity : 512;
    DWORD_PTR length = 0;
    // A timeout, so that a hung window cannot hang the probe.
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, static_cast<WPARAM>(chars),
                             reinterpret_cast<LPARAM>(wide), SMTO_ABORTIFHUNG, 2000, &length)) {
        return;
    }
    wide[chars - 1] = L'\0';
    if (WideCharToMultiByte(1251, 0, wide, -1, out, capacity, nullptr, nullptr) == 0) {
        out[0] = '\0';
    }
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
