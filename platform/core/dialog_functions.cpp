// The Windows dialog, common-control and common-dialog functions over the current
// WindowSystem.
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
    // TRUE means the message has been dealt with, dispatching included, so the caller must not
    // dispatch it again.
    return platform::HandleDialogMessage(System(), hDlg, lpMsg) ? TRUE : FALSE;
}

void WINAPI InitCommonControls(void) { System().InitCommonControls(); }

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA lpofn) {
    // A request without a buffer for the path is refused before the window system is touched.
    if (!lpofn || !lpofn->lpstrFile || lpofn->nMaxFile == 0) return FALSE;
    platform::WindowSystem& system = System();
    // The backend works on a copy, so the caller's hwndOwner stays as it was while the dialog gets
    // the top-level window. lpstrFile in the copy still points to the caller's buffer; the two
    // offsets are copied back after a choice.
    OPENFILENAMEA request = *lpofn;
    request.hwndOwner = system.Windows().TopLevelOf(lpofn->hwndOwner);
    platform::ModalScope modal(system);
    BOOL chosen = system.Backend().OpenFileName(&request);
    if (chosen) {
        lpofn->nFileOffset = request.nFileOffset;
        lpofn->nFileExtension = request.nFileExtension;
    }
    return chosen;
}
