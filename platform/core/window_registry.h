// Registered window classes and live windows: what each handle stands for, its procedure,
// its place among owners, dialogs and controls, and its paint state.
#pragma once

#include <windows.h>

#include "platform/core/region.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct WindowClass {
    std::string name;
    std::string menuName;  // empty: no menu
    UINT style;
    WNDPROC proc;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
};

enum class WindowKind { TopLevel, Dialog, Control };
enum class ControlKind { None, Button, Static, ListView };
// The control a dialog template's class name makes ("button", "static", "SysListView32", in
// any case); None for a class this platform does not provide.
ControlKind ControlKindOf(LPCSTR className);
// The type part of a button's style: BS_PUSHBUTTON, BS_DEFPUSHBUTTON, ...
inline DWORD ButtonType(DWORD style) { return style & 0x0F; }

struct WindowRecord {
    HWND hwnd = nullptr;
    WindowKind kind = WindowKind::TopLevel;
    ControlKind control = ControlKind::None;
    const WindowClass* windowClass = nullptr;  // top-level windows only
    WNDPROC proc = nullptr;
    DLGPROC dialogProc = nullptr;
    HWND owner = nullptr;        // top-level windows and dialogs
    HWND parent = nullptr;       // a control's dialog
    std::vector<HWND> children;  // a dialog's controls, in template order
    int id = 0;
    DWORD style = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    bool visible = false;
    Region invalid;
    bool erase = false;
    // The part of the client area whose pixels came from the program's own paints.
    Region drawn;
    bool destroying = false;
    // A control that the display answers itself may take its messages straight from Send,
    // past its window procedure, which would only hand them on: all but WM_KEYDOWN, which the
    // procedure filters. Cleared before the display destroys the control.
    struct DirectControl {
        LRESULT (*handle)(void* control, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
        void* control = nullptr;
    };
    DirectControl direct;

    // Hands a sent or dispatched message to the control directly or to the window's
    // procedure; 0 for a window without one. `window` is this record's handle, which the
    // caller has in a register already.
    LRESULT Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
        if (direct.handle && message != WM_KEYDOWN) {
            return direct.handle(direct.control, message, wParam, lParam);
        }
        return proc ? proc(window, message, wParam, lParam) : 0;
    }

    RECT ClientRect() const { return RECT{0, 0, clientWidth, clientHeight}; }
};

class WindowRegistry {
public:
    // Zero for a duplicate name (case-insensitive) or a record without procedure or name.
    WORD RegisterClass(const WNDCLASSA& wc);
    const WindowClass* FindClass(LPCSTR name) const;

    WindowRecord& Add(HWND hwnd, WindowKind kind);
    // The window found last when it is `hwnd`, else nullptr.
    WindowRecord* Remembered(HWND hwnd) const {
        return hwnd == lastHandle_ ? lastRecord_ : nullptr;
    }
    WindowRecord* Find(HWND hwnd) {
        // No handle is remembered as null, so a null handle finds nothing here either.
        if (hwnd == lastHandle_) return lastRecord_;
        return FindAndRemember(hwnd);
    }
    void Remove(HWND hwnd);
    // Live windows, oldest first.
    std::vector<HWND> Handles() const;
    bool IsDescendant(HWND ancestor, HWND hwnd);
    // The top-level window or dialog a window belongs to.
    HWND TopLevelOf(HWND hwnd);

private:
    WindowRecord* FindAndRemember(HWND hwnd);

    std::vector<std::unique_ptr<WindowClass>> classes_;
    std::map<std::uintptr_t, WindowRecord> windows_;
    // The window found last: a table fill sends millions of messages to one control.
    HWND lastHandle_ = nullptr;
    WindowRecord* lastRecord_ = nullptr;
};

}  // namespace platform
