// The window manager of the platform: windows and their procedures, the message queue and the
// order in which GetMessageA hands out messages, invalid regions and paints, destruction, and
// what a modal loop delivers. Plain C++: the display is reached through a WindowBackend, which
// it wakes whenever a message or a paint comes due.
#pragma once

#include <windows.h>

#include "platform/core/gdi_objects.h"
#include "platform/core/handles.h"
#include "platform/core/message_queue.h"
#include "platform/core/window_backend.h"
#include "platform/core/window_registry.h"

#include <map>

namespace platform {

class WindowSystem {
public:
    explicit WindowSystem(WindowBackend& backend);
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    WindowBackend& Backend() { return backend_; }
    WindowRegistry& Windows() { return windows_; }
    GdiTable& Gdi() { return gdi_; }
    HandleSpace& Handles() { return handles_; }

    WORD RegisterClass(const WNDCLASSA* wc);
    HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                      int height, HWND parent, HMENU menu);
    bool Show(HWND hwnd, int cmdShow);
    bool Update(HWND hwnd);
    // Destroys the windows it owns, sends WM_DESTROY to it and then to its controls.
    bool Destroy(HWND hwnd);
    // Removes every window without a message, for the end of the process.
    void DestroyAllQuietly();

    BOOL GetMessage(MSG* msg, HWND filter, UINT first, UINT last);
    LRESULT Dispatch(const MSG* msg);
    // Inline for the window found last, which a table fill sends millions of messages to; the
    // call into its procedure is then the last thing done.
    LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (const WindowRecord* rec = windows_.Remembered(hwnd)) {
            return rec->Deliver(hwnd, message, wParam, lParam);
        }
        return SendToAny(hwnd, message, wParam, lParam);
    }
    LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PostQuit(int exitCode);
    std::size_t PostedCount() const { return queue_.PostedCount(); }

    bool Invalidate(HWND hwnd, const RECT* rect, bool erase);
    HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
    bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

    HICON LoadIcon(LPCSTR name);
    HCURSOR LoadArrowCursor() { return arrowCursor_; }
    HCURSOR LoadWaitCursor() { return waitCursor_; }
    // Gives the one shown before.
    HCURSOR SetCursor(HCURSOR cursor);
    const resources::Icon* IconResource(HICON icon) const;

    void InitCommonControls() { commonControls_ = true; }
    bool CommonControlsReady() const { return commonControls_; }

    // What a modal loop (message box, open-file dialog) delivers when woken: the messages
    // posted so far and a paint of each invalid window. The quit request stays for the
    // message loop.
    void DispatchPending();

    // What the display reports.
    void OnKeyDown(HWND hwnd, UINT virtualKey, LPARAM lParam);
    void OnCommand(HWND target, WORD id, WORD code, HWND control);
    void OnClose(HWND hwnd);
    void OnResized(HWND hwnd, int clientWidth, int clientHeight);
    void OnExposed(HWND hwnd, const Region& area);

private:
    LRESULT SendToAny(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool TakePosted(MSG* msg, HWND filter, UINT first, UINT last);
    HWND NextToPaint(HWND filter, UINT first, UINT last);
    void AddInvalid(WindowRecord& rec, const Region& area, bool erase);

    WindowBackend& backend_;
    HandleSpace handles_;
    WindowRegistry windows_;
    GdiTable gdi_;
    MessageQueue queue_;
    std::map<std::uintptr_t, const resources::Icon*> icons_;
    HCURSOR arrowCursor_;
    HCURSOR waitCursor_;
    HCURSOR currentCursor_;
    bool commonControls_ = false;
};

// The current window system: set only by InstallWindowSystem and StartCurrentSystem.
extern WindowSystem* g_currentSystem;
// Starts the display's own window system and makes it the current one.
WindowSystem& StartCurrentSystem();

// The window system the Windows functions act on: an installed one, else the display's own,
// started on first use (which may come before main). Inline: every message sent asks for it.
inline WindowSystem& System() { return g_currentSystem ? *g_currentSystem : StartCurrentSystem(); }
// Installs `system` as the current one (nullptr: none); gives the one it replaces.
WindowSystem* InstallWindowSystem(WindowSystem* system);
// The display's own window system; defined by the Qt bridge.
WindowSystem& StartDefaultSystem();

}  // namespace platform
