// The wait cursor over all of the program's windows while it is busy. The program does not
// handle events until it is done, so the change is sent to the window system at once instead
// of with the next round of the event loop.
#pragma once

namespace platform {

// Shows the wait cursor (true) or the windows' own cursors (false) over every window.
void ShowWaitCursorNow(bool waiting);

// For the program's own tests, which cannot look at the cursor while a load holds the GUI
// thread: `watcher` is called on that thread at each change, once it is made (null: none).
void WatchWaitCursor(void (*watcher)(bool waiting));

}  // namespace platform
