// The lifetime of the display: the QApplication, the Qt backend and the window system are
// created together on the first call of any Windows function (which may come from the
// program's global constructors, before main) and destroyed together by ShutdownPlatform,
// which the process entry calls after WinMain. A process that ends through exit() leaves
// them to the end of the process (see application_lifetime.cpp).
#pragma once

#include <windows.h>

namespace platform {

// Removes every window, then the window system and the QApplication it created. Idempotent;
// a Windows function called afterwards ends the process with a message on stderr.
void ShutdownPlatform();

// The module handle the process entry gives WinMain.
HINSTANCE ModuleInstance();

}  // namespace platform
