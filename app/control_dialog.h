// The control dialog "Students", the one place where a picture is loaded, once per run: its
// Load button asks for a file, reads it, lists its triangles and marks the picture ready.
#pragma once

#include <windows.h>

// The main window's "Загрузка..." command: opens the dialog while no file has been chosen.
void OnLoadMenuCommand(HWND hwndMain);

INT_PTR CALLBACK ControlDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The dialog's WM_COMMAND, given the control or command id; the notification code and lParam
// are passed along but not used.
void OnControlCommand(HWND hwnd, int id, WORD notifyCode, LPARAM lParam);
