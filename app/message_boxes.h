// Every notice box of the viewer, one function each, with its owner, text, caption and icon.
// The fatal ones end the process with exit code 1 once the box is dismissed.
#pragma once

#include <windows.h>

[[noreturn]] void ShowClassRegistrationFailed();
[[noreturn]] void ShowMainWindowFailed();
// "Загрузка..." while the control dialog is open.
void ShowDialogAlreadyOpen();
void ShowDialogCreationFailed();
// "Загрузка..." after the dialog was closed with a picture loaded.
void ShowAlreadyLoaded();
// Load pressed again after a file was chosen; owned by the dialog.
void ShowOnlyOneDatabase(HWND hwndDialog);
// The chosen file could not be opened; owned by the dialog.
[[noreturn]] void ShowCannotOpenFile(HWND hwndDialog);
