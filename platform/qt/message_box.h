// MessageBoxA's box: a modal QMessageBox with the caption, the text, the icon the flags ask
// for and one OK button.
#pragma once

#include <windows.h>

class QWidget;

namespace platform {

// Returns IDOK once the box is dismissed, however that is done.
int ShowMessageBox(QWidget* owner, LPCSTR text, LPCSTR caption, UINT type);

}  // namespace platform
