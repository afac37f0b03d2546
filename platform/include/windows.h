// The Windows user-interface and graphics services the viewer calls, as this project's own
// platform layer provides them on Linux over Qt 6. Only what the viewer uses is declared here,
// with the names, signatures and meanings the viewer relies on. One thread; texts are CP1251.
//
// Provided, and where it stops:
// - Classes and windows: RegisterClassA (names without regard to case; the class's menu, icon,
//   arrow cursor, background brush and CS_HREDRAW | CS_VREDRAW apply; cbClsExtra and cbWndExtra
//   are ignored). CreateWindowExA makes top-level windows only (WS_CHILD fails) of the outer
//   size given, on Windows 10's frame metrics; it ignores the extended style, hInstance and
//   lpParam, shows the class's menu only when hMenu is null, and sends no WM_CREATE.
//   ShowWindow only shows or hides (no minimising or maximising). DestroyWindow destroys the
//   windows it owns first, then sends WM_DESTROY to it and to its controls; no WM_NCDESTROY.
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
// - Drawing: CreatePen (PS_SOLID only; width 0 draws one pixel wide; round caps and joins),
//   CreateSolidBrush, SelectObject (pens and brushes only), DeleteObject (fails while selected),
//   Polygon (odd-even fill, no antialiasing). No other drawing function and no fill mode.
// - Resources: LoadIconA and the class menu by name, without regard to case; no integer
//   resource ids and no system icons. LoadCursorA gives the standard arrow and wait cursors
//   only; SetCursor shows the wait cursor over every window of the program until the next call
//   (no cursor follows the mouse over one window, no ShowCursor).
// - Dialogs: CreateDialogParamA builds a modeless dialog from a named template with buttons
//   (as push buttons), left-aligned static texts and list views (any other class fails), sends
//   WM_INITDIALOG and shows it when the template asks; GetDlgItem; IsDialogMessageA gives Tab,
//   Shift+Tab, Enter and Escape (no mnemonics, no arrow keys among a group).
// - MessageBoxA shows the caption, the text and the error, warning or information icon with one
//   OK button, modal to the whole application, and returns IDOK; meanwhile posted messages and
//   paints go on being delivered.
// - GetSystemMetrics knows SM_CXSCREEN and SM_CYSCREEN (the primary screen); 0 for others.
// - Memory: GlobalMemoryStatusEx, from what Linux says is left to the process: the available
//   memory (and free swap for the page file), within the tightest memory limit of its control
//   groups, and the address space within its limit (see platform/memory/memory_status.h).
// - The process: the platform's main calls WinMain with the command line after the program
//   name and SW_SHOWDEFAULT, and returns its result.
//
// commctrl.h adds InitCommonControls and the list view's report mode (see
// platform/listview/list_view_control.h for its messages); commdlg.h adds GetOpenFileNameA.
#pragma once

// commctrl.h and commdlg.h build on these declarations and check for them, as the system's own
// headers fail without them: code that compiles here then compiles for Windows too.
#define VELTRANO_WINDOWS_H_INCLUDED 1

#include <cstdint>

#define WINAPI
#define CALLBACK

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using COLORREF = DWORD;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using DWORDLONG = std::uint64_t;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Handles are opaque pointers of distinct types; every drawing object converts to HGDIOBJ.
struct HWND__;
struct HINSTANCE__;
struct HDC__;
struct HPEN__;
struct HBRUSH__;
struct HICON__;
struct HMENU__;
using HWND = HWND__*;
using HINSTANCE = HINSTANCE__*;
using HDC = HDC__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HICON = HICON__*;
using HCURSOR = HICON;
using HMENU = HMENU__*;
using HGDIOBJ = void*;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

#define LOWORD(l) (static_cast<WORD>(static_cast<UINT_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<UINT_PTR>(l) >> 16) & 0xffff))
#define MAKEWPARAM(l, h)                                            \
    (static_cast<WPARAM>(static_cast<DWORD>(static_cast<WORD>(l)) | \
                         (static_cast<DWORD>(static_cast<WORD>(h)) << 16)))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(static_cast<WORD>(i))))
#define RGB(r, g, b)                                                                               \
    (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                           (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

// Window messages.
#define WM_DESTROY 0x0002
#define WM_SETREDRAW 0x000B
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_KEYDOWN 0x0100
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111

// Virtual-key codes.
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_OEM_PLUS 0xBB
#define VK_OEM_MINUS 0xBD

// Window styles.
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002

// Dialog styles.
#define DS_FIXEDSYS 0x0008L
#define DS_SETFONT 0x0040L
#define DS_MODALFRAME 0x0080L

// Control styles.
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define SS_LEFT 0x00000000L

// Button notification codes (the high word of WM_COMMAND's wParam).
#define BN_CLICKED 0

#define CW_USEDEFAULT (static_cast<int>(0x80000000))

#define SW_HIDE 0
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// Dialog command identifiers.
#define IDOK 1
#define IDCANCEL 2
#define IDCLOSE 8

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1

// Message box flags and results.
#define MB_ICONERROR 0x00000010L
#define MB_ICONWARNING 0x00000030L
#define MB_ICONINFORMATION 0x00000040L

// Standard cursors.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_WAIT MAKEINTRESOURCEA(32514)

// Pens.
#define PS_SOLID 0

// Window classes, windows and the message loop.
WORD WINAPI RegisterClassA(const WNDCLASSA* lpWndClass);
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam);
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI UpdateWindow(HWND hWnd);
BOOL WINAPI DestroyWindow(HWND hWnd);
BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int nExitCode);
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
int WINAPI GetSystemMetrics(int nIndex);
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);
// Shows the cursor over the program's windows at once, until the next call; returns the one
// shown before. A cursor other than the wait cursor gives the windows their own cursors back.
HCURSOR WINAPI SetCursor(HCURSOR hCursor);
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// Dialogs.
HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
// Gives a modeless dialog its keyboard interface (Tab, Shift+Tab, Enter, Escape); TRUE when the
// message belonged to the dialog and has been handled.
BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);

// Painting and drawing.
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
BOOL WINAPI DeleteObject(HGDIOBJ ho);
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);

// Memory. Fails unless dwLength is the record's size.
BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer);

// The program's entry, written by the program; the platform's process entry calls it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
