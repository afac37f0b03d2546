// Modeless dialogs built from templates, and the dialog manager's share of their messages:
// the default handling behind a dialog procedure, the controls' own procedure, and the
// keyboard interface IsDialogMessageA gives (Tab, Shift+Tab, Enter, Escape).
#pragma once

#include <windows.h>

#include "platform/core/window_system.h"

namespace platform {

// The dialog, visible when its template asks for it, after its procedure has had
// WM_INITDIALOG; nullptr for an unknown template or a list view before InitCommonControls.
HWND CreateDialogFromTemplate(WindowSystem& system, LPCSTR templateName, HWND parent,
                              DLGPROC dialogProc, LPARAM initParam);
HWND DialogItem(WindowSystem& system, HWND dialog, int id);
bool HandleDialogMessage(WindowSystem& system, HWND dialog, const MSG* msg);

}  // namespace platform
