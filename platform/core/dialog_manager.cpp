/*
 * Builds modeless dialogs from resource templates and gives them their keyboard handling.
 * CreateDialogFromTemplate registers a record for the dialog and one for each control, has the
 * backend create them, and then sends WM_INITDIALOG. Messages to the dialog pass through
 * DialogWindowProc to the program's own procedure, while HandleDialogMessage catches Tab, Enter
 * and Escape before they are dispatched. The children list in the dialog's record, kept in
 * template order, is what the tab order, the default button and the lookup by id all rest on.
 */
#include "platform/core/dialog_manager.h"

#include "platform/core/key_message.h"

#include <algorithm>

namespace platform {

namespace {

bool IsPushButton(const WindowRecord& rec) {
    DWORD type = ButtonType(rec.style);
    return rec.control == ControlKind::Button &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

LRESULT SendCommand(WindowSystem& system, HWND dialog, int id) {
    // The id goes in the low word and the notification in the high one; BN_CLICKED is 0, so IDOK
    // (1) gives a wParam of 1. lParam is null when the dialog has no control with that id, as can
    // happen for IDCANCEL.
    WPARAM wParam = static_cast<WORD>(id) | (static_cast<WPARAM>(BN_CLICKED) << 16);
    return system.Send(dialog, WM_COMMAND, wParam,
                       reinterpret_cast<LPARAM>(DialogItem(system, dialog, id)));
}

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowSystem& system = System();
    WindowRecord* rec = system.Windows().Find(hwnd);
    if (!rec) return 0;
    DLGPROC dialogProc = rec->dialogProc;
    INT_PTR result = dialogProc ? dialogProc(hwnd, message, wParam, lParam) : FALSE;
    // The result of WM_INITDIALOG is passed on even when it is FALSE, because
    // CreateDialogFromTemplate reads it to decide whether to set the focus.
    if (result || message == WM_INITDIALOG) return result;
    // The dialog procedure may have destroyed its dialog.
    if (!system.Windows().Find(hwnd)) return 0;
    switch (message) {
    // Closing is turned into a Cancel command, the same one Escape sends, so a dialog procedure
    // that handles IDCANCEL covers both; the dialog is not destroyed here.
    case WM_CLOSE: SendCommand(system, hwnd, IDCANCEL); return 0;
    case WM_PAINT: return system.DefaultProc(hwnd, message, wParam, lParam);
    default: return 0;
    }
}

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog manager's keys do nothing in a control when they reach it as plain messages.
    if (message == WM_KEYDOWN) {
        WORD key = LOWORD(wParam);
        if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) return 0;
    }
    // A control lives in the current window system, which then exists; the display answers
    // the rest, as the last thing done here.
    WindowSystem* system = g_currentSystem;
    if (!system) return 0;
    return system->Backend().ControlMessage(hwnd, message, wParam, lParam);
}

void MoveFocus(WindowSystem& system, HWND dialog, bool forward) {
    std::vector<HWND> stops;
    for (HWND child : system.Windows().Find(dialog)->children) {
        WindowRecord* rec = system.Windows().Find(child);
        if (rec && (rec->style & WS_TABSTOP) && (rec->style & WS_VISIBLE)) stops.push_back(child);
    }
    if (stops.empty()) return;
    HWND focus = system.Backend().FocusedControl(dialog);
    // The position is looked up among all children, not among the stops, since the focused control
    // need not be a tab stop itself. When the focus is on none of them, Tab starts at the first
    // stop and Shift+Tab at the last.
    const auto& children = system.Windows().Find(dialog)->children;
    auto at = std::find(children.begin(), children.end(), focus);
    HWND next = nullptr;
    if (at == children.end()) {
        next = forward ? stops.front() : stops.back();
    } else {
        // The tab stop after (or before) the focused control in template order, wrapping.
        std::size_t position = static_cast<std::size_t>(at - children.begin());
        std::size_t count = children.size();
        for (std::size_t step = 1; step <= count && !next; ++step) {
            // With 3 children and the focus on index 2, forward gives (2 + 1) % 3 = 0; from index
            // 0, backward gives (0 + 3 - 1) % 3 = 2. Adding count first keeps the unsigned
            // subtraction from wrapping below zero. The last step comes back to the start, so a
            // lone stop finds itself.
            std::size_t index =
                forward ? (position + step) % count : (position + count - step) % count;
            if (std::find(stops.begin(), stops.end(), children[index]) != stops.end())
                next = children[index];
        }
    }
    if (next) system.Backend().Focus(next);
}

int EnterCommandId(WindowSystem& system, HWND dialog) {
    // A focused push button is the default one while it has the focus, as on Windows.
    if (WindowRecord* focus = system.Windows().Find(system.Backend().FocusedControl(dialog));
        focus && focus->parent == dialog && IsPushButton(*focus))
        return focus->id;
    // Without a focused push button, the first child styled as the default button answers Enter,
    // and failing that IDOK is sent even if no control has that id.
    for (HWND child : system.Windows().Find(dialog)->children) {
        WindowRecord* rec = system.Windows().Find(child);
        if (rec && IsPushButton(*rec) && ButtonType(rec->style) == BS_DEFPUSHBUTTON) return rec->id;
    }
    return IDOK;
}

}  // namespace

HWND CreateDialogFromTemplate(WindowSystem& system, LPCSTR templateName, HWND parent,
                              DLGPROC dialogProc, LPARAM initParam) {
    if (IsIntResource(templateName)) return nullptr;
    const resources::DialogTemplate* tmpl = resources::FindDialog(templateName);
    if (!tmpl) return nullptr;
    // All controls are checked before any handle is taken or record added, so a template with an
    // unknown class, or a list view before the common controls are ready, fails with nothing to
    // undo.
    for (int i = 0; i < tmpl->count; ++i) {
        ControlKind kind = ControlKindOf(tmpl->controls[i].className);
        if (kind == ControlKind::None) return nullptr;
        if (kind == ControlKind::ListView && !system.CommonControlsReady()) return nullptr;
    }
    WindowRegistry& windows = system.Windows();
    if (parent && !windows.Find(parent)) return nullptr;
    HWND owner = parent ? windows.TopLevelOf(parent) : nullptr;

    HWND dialog = ToHandle<HWND>(system.Handles().Next());
    WindowRecord& rec = windows.Add(dialog, WindowKind::Dialog);
    rec.proc = DialogWindowProc;
    rec.dialogProc = dialogProc;
    rec.owner = owner;
    rec.style = tmpl->style;
    if (!system.Backend().CreateDialog(dialog, owner, *tmpl)) {
        windows.Remove(dialog);
        return nullptr;
    }
    HWND firstStop = nullptr;
    for (int i = 0; i < tmpl->count; ++i) {
        const resources::DialogControl& item = tmpl->controls[i];
        HWND control = ToHandle<HWND>(system.Handles().Next());
        WindowRecord& child = windows.Add(control, WindowKind::Control);
        child.control = ControlKindOf(item.className);
        child.proc = ControlWindowProc;
        child.parent = dialog;
        child.id = item.id;
        child.style = item.style;
        // Appending here keeps the children in template order, and doing it before CreateControl
        // means a control that fails is already listed under its dialog when that is destroyed.
        windows.Find(dialog)->children.push_back(control);
        if (!system.Backend().CreateControl(dialog, control, child.control, item)) {
            // With the procedure cleared, DialogWindowProc answers by itself, so the program hears
            // nothing of the teardown of a dialog it was never given.
            system.Windows().Find(dialog)->dialogProc = nullptr;
            system.Destroy(dialog);
            return nullptr;
        }
        if (!firstStop && (item.style & WS_TABSTOP)) firstStop = control;
    }
    LRESULT focusFirst =
        system.Send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), initParam);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG; the caller then
    // gets null, not a dead handle.
    if (!windows.Find(dialog)) return nullptr;
    if (tmpl->style & WS_VISIBLE) system.Show(dialog, SW_SHOW);
    if (focusFirst && firstStop && windows.Find(firstStop)) system.Backend().Focus(firstStop);
    return dialog;
}

HWND DialogItem(WindowSystem& system, HWND dialog, int id) {
    WindowRecord* rec = system.Windows().Find(dialog);
    if (!rec) return nullptr;
    // The first match in template order wins when several controls share an id.
    for (HWND child : rec->children)
        if (system.Windows().Find(child)->id == id) return child;
    return nullptr;
}

bool HandleDialogMessage(WindowSystem& system, HWND dialog, const MSG* msg) {
    WindowRecord* rec = system.Windows().Find(dialog);
    if (!msg || !rec || rec->kind != WindowKind::Dialog) return false;
    // Messages for other windows are left to the caller's own loop.
    if (msg->hwnd != dialog && !system.Windows().IsDescendant(dialog, msg->hwnd)) return false;
    if (msg->message == WM_KEYDOWN) {
        switch (LOWORD(msg->wParam)) {
        // The three keys are used up here even when nothing comes of them, such as Tab in a dialog
        // without tab stops.
        case VK_TAB: MoveFocus(system, dialog, !KeyShift(msg->lParam)); return true;
        case VK_RETURN: SendCommand(system, dialog, EnterCommandId(system, dialog)); return true;
        case VK_ESCAPE: SendCommand(system, dialog, IDCANCEL); return true;
        default: break;
        }
    }
    system.Dispatch(msg);
    return true;
}

}  // namespace platform
