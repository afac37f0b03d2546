// The Windows user-interface functions of windows, the message loop and painting, over the
// current WindowSystem.
//
// Provided, and where it stops:
// - Classes and windows: RegisterClassA (names without regard to case; the class's menu, icon,
//   arrow cursor, background brush and CS_HREDRAW | CS_VREDRAW apply; cbClsExtra and cbWndExtra
//   are ignored). CreateWindowExA makes top-level windows only (WS_CHILD fails) of the outer
//   size given, on Windows 10's frame metrics; it ignores the extended style, hInstance and
//   lpParam, shows the class's menu only when hMenu is null, and sends no WM_CREATE.
//   ShowWindow only shows or hides (no minimising or maximising). UpdateWindow. DestroyWindow
//   destroys the windows it owns first, then sends WM_DESTROY to it and to its controls; no
//   WM_NCDESTROY.
// - The message loop: GetMessageA hands out posted messages in order, then WM_PAINT for an
//   invalid window, and blocks in Qt's event loop when there is nothing; its filters work. The
//   display's input arrives as WM_KEYDOWN (virtual-key codes; auto-repeat repeats it), WM_COMMAND
//   from menus and buttons and WM_CLOSE from the close box: there is no WM_KEYUP, WM_CHAR,
//   WM_SYSKEYDOWN, mouse message, WM_SIZE or WM_TIMER. TranslateMessage makes no character
//   messages and returns FALSE. SendMessageA and DispatchMessageA call the procedure directly.
//   DefWindowProcA destroys the window on WM_CLOSE, validates it on WM_PAINT and returns 0 for
//   everything else. PostQuitMessage sets the quit request, seen once no posted message is left.
// - Painting: InvalidateRect (a null window: every window), BeginPaint (a device context clipped
//   to the invalid region, erased with the class brush; fErase is TRUE only without one),
//   EndPaint. No GetDC, no ValidateRect, no WM_ERASEBKGND.
// - Resources: LoadIconA and the class menu by name, without regard to case; no integer
//   resource ids and no system icons. The cursor functions are in cursor_functions.cpp.
// - MessageBoxA shows the caption, the text and the error, warning or information icon with one
//   OK button, modal to the whole application, and returns IDOK; meanwhile posted messages and
//   paints go on being delivered.
// - GetSystemMetrics knows SM_CXSCREEN and SM_CYSCREEN (the primary screen); 0 for others.
// Not provided: timers, window placement or text after creation.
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
