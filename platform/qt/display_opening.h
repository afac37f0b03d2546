// Making the QApplication, which opens the display. Qt ends the process with an abort when no
// platform plugin can open a display; a desktop program says what is missing instead.
#pragma once

class QApplication;

namespace platform {

// A new ViewerApplication over the given arguments (which must outlive it), named by the
// application id. When Qt cannot open a display, prints one line to stderr saying what is
// missing (an X display, a Wayland compositor, or Qt's Wayland plugin) and ends the process
// with exit code 1. Qt's own messages while it starts are held back and passed on once it has started.
QApplication* OpenDisplayOrExit(int& argc, char** argv);

}  // namespace platform
