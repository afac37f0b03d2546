/*
 * Runs the windows of the program over a display backend: it creates and destroys them, orders
 * their messages and tracks what needs painting. User input reported through the On... methods is
 * posted to the queue, while resizes and exposures only enlarge a window's invalid region.
 * GetMessage serves the queue first, then the quit request, then makes up a WM_PAINT for a visible
 * window with an invalid region. BeginPaint takes that region over and EndPaint records it as
 * drawn, which later decides what an exposure has to repaint. Procedures can destroy windows at
 * nearly every step, so records are looked up again by handle after calls into them.
 */
#include "platform/core/window_system.h"

#include <algorithm>

namespace platform {

namespace {

bool InRange(UINT message, UINT first, UINT last) {
    // A range of 0 to 0 means no filter; otherwise both ends are included.
    return (first == 0 && last == 0) || (first <= message && message <= last);
}

}  // namespace

WindowSystem* g_currentSystem = nullptr;

WindowSystem& StartCurrentSystem() {
    // Once this is stored, SendMessageA and Polygon find the system through the pointer and skip
    // their slower starting path.
    g_currentSystem = &StartDefaultSystem();
    return *g_currentSystem;
}

// The caller gets the previous system back so that it can restore it; nothing is deleted here.
WindowSystem* InstallWindowSystem(WindowSystem* system) {
    WindowSystem* previous = g_currentSystem;
    g_currentSystem = system;
    return previous;
}

// The cursors draw on the same handle space as windows and drawing objects, so their values never
// coincide. Starting with the arrow means that the first SetCursor reaches the backend only if it
// sets the wait cursor.
WindowSystem::WindowSystem(WindowBackend& backend)
    : backend_(backend),
      gdi_(handles_),
      arrowCursor_(ToHandle<HCURSOR>(handles_.Next())),
      waitCursor_(ToHandle<HCURSOR>(handles_.Next())),
      currentCursor_(arrowCursor_) {}

HCURSOR WindowSystem::SetCursor(HCURSOR cursor) {
    const HCURSOR previous = currentCursor_;
    currentCursor_ = cursor;
    // The backend hears only of changes into or out of the wait cursor. Going from the arrow to
    // null, or setting the wait cursor twice, makes no call.
    if ((previous == waitCursor_) != (cursor == waitCursor_))
        backend_.ShowWaitCursor(cursor == waitCursor_);
    return previous;
}

WORD WindowSystem::RegisterClass(const WNDCLASSA* wc) {
    return wc ? windows_.RegisterClass(*wc) : 0;
}

HWND WindowSystem::CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                                int width, int height, HWND parent, HMENU menu) {
    const WindowClass* cls = windows_.FindClass(className);
    // Child windows of the program's own classes are not part of this platform.
    if (!cls || (style & WS_CHILD)) return nullptr;
    if (parent && !windows_.Find(parent)) return nullptr;
    // Only top-level windows and dialogs act as owners, so a control passed as parent is replaced
    // by the dialog it sits in.
    HWND owner = parent ? windows_.TopLevelOf(parent) : nullptr;

    TopLevelSpec spec{};
    spec.hwnd = ToHandle<HWND>(handles_.Next());
    spec.owner = owner;
    spec.title = title && !IsIntResource(title) ? title : "";
    spec.style = style;
    spec.x = x;
    spec.y = y;
    spec.width = width;
    spec.height = height;
    // A menu passed by the caller suppresses the class menu but is not itself handed to the
    // backend.
    spec.menu =
        !menu && !cls->menuName.empty() ? resources::FindMenu(cls->menuName.c_str()) : nullptr;
    spec.icon = IconResource(cls->icon);
    spec.arrowCursor = cls->cursor == arrowCursor_;
    const COLORREF* background = gdi_.Brush(cls->background);
    spec.background = background ? *background : RGB(255, 255, 255);

    // The record exists before the native window, so the handle can already be looked up while the
    // backend creates it. If creation fails the record is removed again.
    WindowRecord& rec = windows_.Add(spec.hwnd, WindowKind::TopLevel);
    rec.windowClass = cls;
    rec.proc = cls->proc;
    rec.owner = owner;
    rec.style = style;
    int clientWidth = 0;
    int clientHeight = 0;
    if (!backend_.CreateTopLevel(spec, &clientWidth, &clientHeight)) {
        windows_.Remove(spec.hwnd);
        return nullptr;
    }
    rec.clientWidth = clientWidth;
    rec.clientHeight = clientHeight;
    // A new window starts wholly invalid, so it gets its first WM_PAINT as soon as it is visible.
    rec.invalid = Region(rec.ClientRect());
    rec.erase = true;
    if (style & WS_VISIBLE) Show(spec.hwnd, SW_SHOW);
    return spec.hwnd;
}

bool WindowSystem::Show(HWND hwnd, int cmdShow) {
    WindowRecord* rec = windows_.Find(hwnd);
    if (!rec) return false;
    // The result is the earlier visibility, not success: showing a hidden window gives false.
    bool wasVisible = rec->visible;
    rec->visible = cmdShow != SW_HIDE;
    backend_.Show(hwnd, rec->visible);
    // Invalid areas gathered while the window was hidden caused no wake-up in AddInvalid, so it is
    // made up for here.
    if (rec->visible && !rec->invalid.IsEmpty()) backend_.Wake();
    return wasVisible;
}

bool WindowSystem::Update(HWND hwnd) {
    WindowRecord* rec = windows_.Find(hwnd);
    if (!rec) return false;
    // The paint goes straight to the procedure, ahead of any posted messages, and is skipped when
    // nothing is invalid.
    if (rec->visible && !rec->invalid.IsEmpty()) Send(hwnd, WM_PAINT, 0, 0);
    return true;
}

bool WindowSystem::Destroy(HWND hwnd) {
    WindowRecord* rec = windows_.Find(hwnd);
    // A WM_DESTROY handler may call DestroyWindow on the same window; the flag makes that inner
    // call fail instead of running the teardown twice.
    if (!rec || rec->destroying) return false;
    rec->destroying = true;
    if (rec->kind == WindowKind::Control) {
        Send(hwnd, WM_DESTROY, 0, 0);
        if (WindowRecord* dialog = windows_.Find(rec->parent)) {
            auto& siblings = dialog->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        }
        // Send could otherwise still pass messages to the native control after the backend has
        // destroyed it.
        rec->direct = {};
        backend_.Destroy(hwnd);
        queue_.DropFor(hwnd);
        windows_.Remove(hwnd);
        return true;
    }

    // The list is a snapshot, and destroying one owned window may destroy others in it, hence the
    // check that each is still there.
    for (HWND other : windows_.Handles()) {
        WindowRecord* owned = windows_.Find(other);
        if (owned && owned->owner == hwnd) Destroy(other);
    }
    Send(hwnd, WM_DESTROY, 0, 0);
    // The children are read after the dialog's own WM_DESTROY, so controls destroyed by that
    // handler are already gone. The copy is needed because a child's handler may destroy controls
    // too, which changes the record's list; the steps below accept handles that no longer exist.
    std::vector<HWND> children = windows_.Find(hwnd)->children;
    for (HWND child : children) Send(child, WM_DESTROY, 0, 0);

    // Paints still open on this window lose their surface before the native window goes; their
    // device contexts remain until EndPaint.
    gdi_.DetachWindow(hwnd);
    // Its controls go with it: from here on their messages take the window procedure.
    for (HWND child : children) {
        if (WindowRecord* control = windows_.Find(child)) control->direct = {};
    }
    backend_.Destroy(hwnd);
    for (HWND child : children) {
        // Messages still queued for a destroyed window are dropped, so GetMessage does not hand
        // them out.
        queue_.DropFor(child);
        windows_.Remove(child);
    }
    queue_.DropFor(hwnd);
    windows_.Remove(hwnd);
    return true;
}

// Tears everything down without sending WM_DESTROY, so no window procedure runs. Surfaces and
// direct control links are cut before the first native window is destroyed.
void WindowSystem::DestroyAllQuietly() {
    gdi_.DetachAll();
    std::vector<HWND> handles = windows_.Handles();
    for (HWND hwnd : handles) windows_.Find(hwnd)->direct = {};
    // Newest first: dialogs and controls go before the windows that own them.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        WindowRecord* rec = windows_.Find(*it);
        // Controls are passed over because their native parts go with their dialog.
        if (rec && rec->kind != WindowKind::Control) backend_.Destroy(*it);
    }
    for (HWND hwnd : handles) windows_.Remove(hwnd);
}

bool WindowSystem::TakePosted(MSG* msg, HWND filter, UINT first, UINT last) {
    return queue_.Take(
        [&](const MSG& m) {
            // A filter on a dialog also takes the messages of its controls, but not those of
            // windows it merely owns. Messages without a window pass only when there is no filter.
            return (!filter || m.hwnd == filter || windows_.IsDescendant(filter, m.hwnd)) &&
                   InRange(m.message, first, last);
        },
        msg);
}

// Picks the oldest visible window with an invalid region and changes nothing, so the same window
// is chosen again until a BeginPaint takes its region.
HWND WindowSystem::NextToPaint(HWND filter, UINT first, UINT last) {
    if (!InRange(WM_PAINT, first, last)) return nullptr;
    for (HWND hwnd : windows_.Handles()) {
        WindowRecord* rec = windows_.Find(hwnd);
        if (rec->visible && !rec->invalid.IsEmpty() &&
            (!filter || hwnd == filter || windows_.IsDescendant(filter, hwnd)))
            return hwnd;
    }
    return nullptr;
}

BOOL WindowSystem::GetMessage(MSG* msg, HWND filter, UINT first, UINT last) {
    // -1 reports an error, as on Windows; being nonzero, it does not end a loop that only tests
    // for zero.
    if (!msg) return -1;
    for (;;) {
        // The display is served before every message, however many are queued: pings are
        // answered and exposed parts shown while a backlog of keys is worked through. What it
        // reports is posted behind what was queued before, so the input keeps its order (a
        // close request too), and it comes before a paint, so that a window that never
        // validates itself cannot starve the keyboard and the menu.
        backend_.PollEvents();
        if (TakePosted(msg, filter, first, last)) return TRUE;
        // The quit request is not subject to the filter, and it goes ahead of paints: windows
        // still invalid at that point get no WM_PAINT from this call.
        if (queue_.QuitPending()) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue_.TakeQuit()), 0, 0, {0, 0}};
            return FALSE;
        }
        if (HWND hwnd = NextToPaint(filter, first, last)) {
            *msg = MSG{hwnd, WM_PAINT, 0, 0, 0, {0, 0}};
            return TRUE;
        }
        // Input handled while waiting may have posted a message or invalidated a window, so the
        // search starts over.
        backend_.WaitForEvents();
    }
}

LRESULT WindowSystem::Dispatch(const MSG* msg) {
    if (!msg) return 0;
    return Send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT WindowSystem::SendToAny(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRecord* rec = windows_.Find(hwnd);
    // Deliver does not touch the record once the procedure has been called, so a handler may
    // destroy its own window. An unknown handle gives 0.
    return rec ? rec->Deliver(hwnd, message, wParam, lParam) : 0;
}

LRESULT WindowSystem::DefaultProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE: Destroy(hwnd); return 0;
    case WM_PAINT: {
        // The empty paint is what validates the window; without it NextToPaint would choose the
        // same window over and over.
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return 0;
    }
}

void WindowSystem::Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The handle is not checked, and the message's time and cursor position are left at zero.
    queue_.Post(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    backend_.Wake();
}

void WindowSystem::PostQuit(int exitCode) { queue_.PostQuit(exitCode); }

// The erase request is sticky: once a caller has asked for it, it holds until the next BeginPaint,
// even if later calls pass false. An area wholly outside the client area changes nothing, not even
// that flag.
void WindowSystem::AddInvalid(WindowRecord& rec, const Region& area, bool erase) {
    Region clipped = area;
    clipped.IntersectWith(rec.ClientRect());
    if (clipped.IsEmpty()) return;
    rec.invalid.Add(clipped);
    rec.erase = rec.erase || erase;
    if (rec.visible) backend_.Wake();
}

bool WindowSystem::Invalidate(HWND hwnd, const RECT* rect, bool erase) {
    if (!hwnd) {
        // Dialogs and controls are included, and `rect` is taken in each window's own client
        // coordinates.
        for (HWND each : windows_.Handles()) Invalidate(each, rect, erase);
        return true;
    }
    WindowRecord* rec = windows_.Find(hwnd);
    if (!rec) return false;
    AddInvalid(*rec, Region(rect ? *rect : rec->ClientRect()), erase);
    return true;
}

HDC WindowSystem::BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    WindowRecord* rec = windows_.Find(hwnd);
    if (!rec || !ps) return nullptr;
    // The region is taken before any drawing, so whatever is invalidated during the paint collects
    // for the next one. A moved-from region has no promised content, hence the Clear.
    Region area = std::move(rec->invalid);
    rec->invalid.Clear();
    bool erase = rec->erase;
    rec->erase = false;

    std::unique_ptr<PaintSurface> surface;
    // With nothing invalid the caller still gets a device context, but one without a surface, on
    // which Polygon succeeds and draws nothing.
    if (!area.IsEmpty()) surface = backend_.BeginSurface(hwnd, area);
    *ps = PAINTSTRUCT{};
    ps->rcPaint = area.Bounds();
    HDC dc = gdi_.CreateDc(hwnd, area, std::move(surface));
    ps->hdc = dc;
    if (erase) {
        // Dialogs and controls have no window class, so they come out with fErase TRUE.
        const COLORREF* brush =
            rec->windowClass ? gdi_.Brush(rec->windowClass->background) : nullptr;
        DeviceContext* context = gdi_.Dc(dc);
        if (brush && context->surface) context->surface->Fill(*brush);
        // Without a class brush the window has to erase for itself.
        ps->fErase = brush ? FALSE : TRUE;
    }
    return dc;
}

bool WindowSystem::EndPaint(HWND, const PAINTSTRUCT* ps) {
    if (!ps) return false;
    DeviceContext* dc = gdi_.Dc(ps->hdc);
    if (!dc) return false;
    // The window is the one stored in the device context at BeginPaint; the handle passed to
    // EndPaint is ignored.
    HWND painted = dc->hwnd;
    // The surface is already null if nothing was invalid or the window was destroyed during the
    // paint; then nothing is recorded or shown. Otherwise the surface is ended first, and only
    // then is its area presented.
    bool drew = dc->surface != nullptr;
    dc->surface.reset();
    if (WindowRecord* rec = windows_.Find(painted); rec && drew) {
        rec->drawn.Add(dc->area);
        backend_.Present(painted, dc->area.Bounds());
    }
    gdi_.ReleaseDc(ps->hdc);
    return true;
}

HICON WindowSystem::LoadIcon(LPCSTR name) {
    if (IsIntResource(name)) return nullptr;
    const resources::Icon* icon = resources::FindIcon(name);
    if (!icon) return nullptr;
    // Loading the same icon again gives the same handle, so the table holds one entry per icon
    // however often it is loaded.
    for (const auto& entry : icons_)
        if (entry.second == icon) return ToHandle<HICON>(entry.first);
    auto value = handles_.Next();
    icons_[value] = icon;
    return ToHandle<HICON>(value);
}

const resources::Icon* WindowSystem::IconResource(HICON icon) const {
    auto it = icons_.find(HandleValue(icon));
    return it == icons_.end() ? nullptr : it->second;
}

void WindowSystem::DispatchPending() {
    // Only what is waiting now: messages posted by these handlers come in the next round.
    MSG msg;
    // The count is read once: with three messages waiting and a handler that posts a fourth, three
    // are dispatched and the fourth stays. TakePosted ends the loop early if a handler has removed
    // messages. A quit request is left pending for GetMessage.
    for (std::size_t n = queue_.PostedCount(); n > 0 && TakePosted(&msg, nullptr, 0, 0); --n)
        Dispatch(&msg);
    for (HWND hwnd : windows_.Handles()) {
        WindowRecord* rec = windows_.Find(hwnd);
        // Earlier paints in this round may have destroyed windows from the snapshot, so each is
        // looked up anew.
        if (rec && rec->visible && !rec->invalid.IsEmpty()) Send(hwnd, WM_PAINT, 0, 0);
    }
}

void WindowSystem::OnKeyDown(HWND hwnd, UINT virtualKey, LPARAM lParam) {
    Post(hwnd, WM_KEYDOWN, virtualKey, lParam);
}

void WindowSystem::OnCommand(HWND target, WORD id, WORD code, HWND control) {
    // The id goes in the low 16 bits and the code above it: id 5 with code 1 gives 0x10005.
    Post(target, WM_COMMAND, static_cast<WPARAM>(id) | (static_cast<WPARAM>(code) << 16),
         reinterpret_cast<LPARAM>(control));
}

void WindowSystem::OnClose(HWND hwnd) { Post(hwnd, WM_CLOSE, 0, 0); }

void WindowSystem::OnResized(HWND hwnd, int clientWidth, int clientHeight) {
    WindowRecord* rec = windows_.Find(hwnd);
    if (!rec) return;
    int oldWidth = rec->clientWidth;
    int oldHeight = rec->clientHeight;
    if (oldWidth == clientWidth && oldHeight == clientHeight) return;
    rec->clientWidth = clientWidth;
    rec->clientHeight = clientHeight;
    // Pixels cut off by shrinking no longer count as drawn, so they are painted again if the
    // window grows back.
    rec->drawn.IntersectWith(rec->ClientRect());
    rec->invalid.IntersectWith(rec->ClientRect());
    UINT style = rec->windowClass ? rec->windowClass->style : 0;
    bool redrawAll = (clientWidth != oldWidth && (style & CS_HREDRAW)) ||
                     (clientHeight != oldHeight && (style & CS_VREDRAW));
    Region fresh;
    if (redrawAll) {
        fresh.Add(rec->ClientRect());
        rec->drawn.Clear();
    } else {
        // Growing from 100x50 to 120x60 adds {100,0,120,60} and {0,50,120,60}; Region stores their
        // common corner once. A side that shrank or kept its size gives an empty rectangle or one
        // the other strip covers, or, when only the other side grew, nothing extra.
        fresh.Add(RECT{oldWidth, 0, clientWidth, clientHeight});
        fresh.Add(RECT{0, oldHeight, clientWidth, clientHeight});
    }
    AddInvalid(*rec, fresh, true);
}

void WindowSystem::OnExposed(HWND hwnd, const Region& area) {
    WindowRecord* rec = windows_.Find(hwnd);
    if (!rec) return;
    Region missing = area;
    // Only pixels that no paint of the program has supplied need a WM_PAINT; an exposure lying
    // wholly within the drawn part causes none.
    missing.Subtract(rec->drawn);
    AddInvalid(*rec, missing, true);
}

}  // namespace platform
