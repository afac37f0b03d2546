// The Windows dialog, common-control and common-dialog functions over the current
// WindowSystem.
//
// Provided: CreateDialogParamA (modeless dialogs from templates found by name without regard
// to case; buttons as push buttons, left-aligned static texts and, after InitCommonControls,
// list views in report mode; any other class, or an integer template id, fails; WM_INITDIALOG
// before it returns; shown when the template has WS_VISIBLE), GetDlgItem, IsDialogMessageA
// (Tab, Shift+Tab, Enter to the default or focused push button, Escape as IDCANCEL; no
// mnemonics and no arrow keys among a group), InitCommonControls, GetOpenFileNameA (Qt's file
// dialog with the request's filters, filter index, title, initial folder and file name;
// OFN_FILEMUSTEXIST honoured, other flags ignored; FALSE on cancel or when the path does not
// fit; no CommDlgExtendedError). Not provided: modal dialogs (DialogBox), EndDialog,
// SetDlgItemText and the other control functions.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "platform/core/dialog_manager.h"
#include "platform/core/window_system.h"

using platform::System;

HWND WINAPI CreateDialogParamA(HINSTANCE, LPCSTR lpTemplateName, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    return platform::CreateDialogFromTemplate(System(), lpTemplateName, hWndParent, lpDialogFunc,
                                              dwInitParam);
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    return platform::DialogItem(System(), hDlg, nIDDlgItem);
}

BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
    return platform::HandleDialogMessage(System(), hDlg, lpMsg) ? TRUE : FALSE;
}

void WINAPI InitCommonControls(void) { System().InitCommonControls(); }

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn) {
    if (!lpofn || !lpofn->lpstrFile || lpofn->nMaxFile == 0) return FALSE;
    platform::WindowSystem& system = System();
    OPENFILENAMEA request = *lpofn;
    request.hwndOwner = system.Windows().TopLevelOf(lpofn->hwndOwner);
    BOOL chosen = system.Backend().OpenFileName(&request);
    if (chosen) {
        lpofn->nFileOffset = request.nFileOffset;
        lpofn->nFileExtension = request.nFileExtension;
    }
    return chosen;
}
