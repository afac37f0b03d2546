#include "app/control_dialog.h"

#include <commdlg.h>

#include <climits>
#include <cstring>

#include "app/app_state.h"
#include "app/cp1251_literal.h"
#include "app/load_room.h"
#include "app/message_boxes.h"
#include "scene/scene_reader.h"

namespace {

constexpr int kLoadButton = 9;
constexpr int kVertexTable = 1004;

constexpr auto szFilter = Cp1251<47>(u8"3-D picture (*.txt)\0*.txt\0Все файлы (*.*)\0*.*\0");

// Keeps the chosen path; large enough for any path the file system accepts.
char fileName[PATH_MAX];

void LoadChosenFile(HWND hwnd) {
    if (viewerFlags.fileChosen()) {
        ShowOnlyOneDatabase(hwnd);
        return;
    }
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hwnd;
    ofn.lpstrFilter = szFilter.data();
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = sizeof fileName;
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&ofn)) {
        return;
    }
    viewerFlags.setFileChosen(true);
    // No event is handled until the picture is ready: the wait cursor says that it is coming.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The table is listed while the file is read; FillVertexTable lists the rest.
    // A model larger than the memory left ends as a file that cannot be read, never in the
    // system's killing the process for memory it promised and could not give.
    if (!LoadScene(fileName, scene, viewerFlags.ListWhileLoading(viewerFlags.hwndList()),
                   RoomForTheLoad())) {
        viewerFlags.WithdrawListing(viewerFlags.hwndList());
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        ShowCannotOpenFile(hwnd);
    }
    viewerFlags.FillVertexTable(viewerFlags.hwndList());
    viewerFlags.setPictureReady(true);
    // Until now every paint of the main window left it blank; this one draws the picture.
    InvalidateRect(appContext.hwndMain(), nullptr, TRUE);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

}  // namespace

void OnLoadMenuCommand(HWND hwndMain) {
    if (appContext.hwndDialog() != nullptr) {
        ShowDialogAlreadyOpen();
        return;
    }
    if (!viewerFlags.fileChosen()) {
        // Reopened after a close with nothing chosen, the dialog comes back without a notice:
        // nothing has been loaded yet.
        const HWND dialog =
            CreateDialogParamA(appContext.hInstance(), "Students", hwndMain, ControlDlgProc, 0);
        if (dialog == nullptr) {
            ShowDialogCreationFailed();
        }
        appContext.setHwndDialog(dialog);
        return;
    }
    if (viewerFlags.dialogClosed()) {
        ShowAlreadyLoaded();
    }
}

INT_PTR CALLBACK ControlDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        viewerFlags.setHwndList(GetDlgItem(hwnd, kVertexTable));
        viewerFlags.SetupVertexTable(viewerFlags.hwndList());
        return TRUE;
    case WM_COMMAND: OnControlCommand(hwnd, LOWORD(wParam), HIWORD(wParam), lParam); return FALSE;
    default: return FALSE;
    }
}

void OnControlCommand(HWND hwnd, int id, WORD, LPARAM) {
    switch (id) {
    case IDCANCEL:
    case IDCLOSE:
        DestroyWindow(hwnd);
        appContext.setHwndDialog(nullptr);
        viewerFlags.setDialogClosed(true);
        break;
    case kLoadButton: LoadChosenFile(hwnd); break;
    default: break;
    }
}
