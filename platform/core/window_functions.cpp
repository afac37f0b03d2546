// The Windows user-interface functions of windows, the message loop and painting, over the
// current WindowSystem.
//
// Provided: RegisterClassA, CreateWindowExA (top-level windows only; the extended style,
// hInstance and lpParam are ignored, no WM_CREATE), ShowWindow (shown or hidden, nothing else),
// UpdateWindow, DestroyWindow, GetMessageA, DispatchMessageA, SendMessageA (a direct call),
// DefWindowProcA (WM_CLOSE destroys, WM_PAINT validates, all else 0), PostQuitMessage,
// InvalidateRect, BeginPaint, EndPaint, GetSystemMetrics (screen width and height only),
// LoadIconA (resource icons by name), MessageBoxA (one OK button, returns IDOK); the cursor
// functions are in cursor_functions.cpp. TranslateMessage makes no character messages. Not
// provided: timers, mouse and size messages, window placement or text after creation, GetDC.
#include <windows.h>

#include "platform/core/window_system.h"

using platform::System;

WORD WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    return System().RegisterClass(lpWndClass);
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                            int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE,
                            LPVOID) {
    return System().CreateWindow(lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight,
                                 hWndParent, hMenu);
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    return System().Show(hWnd, nCmdShow) ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hWnd) { return System().Update(hWnd) ? TRUE : FALSE; }

BOOL WINAPI DestroyWindow(HWND hWnd) { return System().Destroy(hWnd) ? TRUE : FALSE; }

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    return System().GetMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax);
}

// Character messages are not part of this platform: there is nothing to translate into.
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg) { return System().Dispatch(lpMsg); }

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return System().DefaultProc(hWnd, Msg, wParam, lParam);
}

namespace {

// The first message of a process starts its window system.
[[gnu::noinline]] LRESULT SendStartingSystem(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return System().Send(hWnd, Msg, wParam, lParam);
}

}  // namespace

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // Apart from the first message, the call into the window's procedure is the last thing
    // done here, and a message to the window found last finds it at once.
    if (platform::WindowSystem* system = platform::g_currentSystem) {
        return system->Send(hWnd, Msg, wParam, lParam);
    }
    return SendStartingSystem(hWnd, Msg, wParam, lParam);
}

void WINAPI PostQuitMessage(int nExitCode) { System().PostQuit(nExitCode); }

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    return System().Invalidate(hWnd, lpRect, bErase != FALSE) ? TRUE : FALSE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    return System().BeginPaint(hWnd, lpPaint);
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    return System().EndPaint(hWnd, lpPaint) ? TRUE : FALSE;
}

int WINAPI GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXSCREEN: return System().Backend().ScreenWidth();
    case SM_CYSCREEN: return System().Backend().ScreenHeight();
    default: return 0;
    }
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR lpIconName) { return System().LoadIcon(lpIconName); }

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    platform::WindowSystem& system = System();
    return system.Backend().MessageBox(system.Windows().TopLevelOf(hWnd), lpText, lpCaption, uType);
}
