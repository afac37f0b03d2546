// What the window system needs from the display it runs on: native windows, dialogs and their
// controls, the pixels of a paint, waiting for input, modal boxes. The Qt bridge provides it
// for the program; tests provide their own. The backend reports what the user does through
// the WindowSystem's On... operations.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "platform/core/region.h"
#include "resources/resource_types.h"

#include <memory>
#include <string>

namespace platform {

struct PenStyle {
    int width;  // pixels, at least 1
    COLORREF color;
};

// One paint's drawing into a window's client area, clipped to the area being painted.
class PaintSurface {
public:
    virtual ~PaintSurface() = default;
    // Fills the whole clip area.
    virtual void Fill(COLORREF color) = 0;
    // The closed outline with the pen (round caps and joins), the inside filled odd-even.
    virtual void Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) = 0;
};

struct TopLevelSpec {
    HWND hwnd;
    HWND owner;
    std::string title;  // CP1251
    DWORD style;
    int x, y;           // outer position, or CW_USEDEFAULT
    int width, height;  // outer size, as on Windows
    const resources::Menu* menu;
    const resources::Icon* icon;
    bool arrowCursor;
    COLORREF background;  // first contents of the client area
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // Creates the native window, hidden; gives the client area's size.
    virtual bool CreateTopLevel(const TopLevelSpec& spec, int* clientWidth, int* clientHeight) = 0;
    virtual bool CreateDialog(HWND dialog, HWND owner, const resources::DialogTemplate& tmpl) = 0;
    virtual bool CreateControl(HWND dialog, HWND control, const resources::DialogControl& item) = 0;
    virtual void Show(HWND hwnd, bool visible) = 0;
    // Removes the native part of a window; its controls' native parts go with a dialog.
    virtual void Destroy(HWND hwnd) = 0;

    virtual std::unique_ptr<PaintSurface> BeginSurface(HWND hwnd, const Region& clip) = 0;
    // Lets the display show what a paint drew in `area`.
    virtual void Present(HWND hwnd, const RECT& area) = 0;

    // Handles whatever input has arrived, without waiting.
    virtual void PollEvents() = 0;
    // Waits until some input has arrived and handles it; never spins.
    virtual void WaitForEvents() = 0;
    // Asks for WindowSystem::DispatchForModalLoop to run soon from inside the modal loop.
    virtual void ScheduleModalDispatch() = 0;

    virtual HWND FocusedControl(HWND dialog) = 0;
    virtual void Focus(HWND control) = 0;
    // A control's own handling of a message: the list view's messages, keys for the widget.
    virtual LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Shows the wait cursor over every window of the program, or gives them their own cursors
    // back; the display shows the change before this returns, as no event may be handled
    // until the next call.
    virtual void ShowWaitCursor(bool waiting) = 0;

    virtual int ScreenWidth() = 0;
    virtual int ScreenHeight() = 0;

    // Modal; the window system counts the modal depth around these calls.
    virtual int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = 0;
    virtual BOOL OpenFileName(OPENFILENAMEA* request) = 0;
};

}  // namespace platform
