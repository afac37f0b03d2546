#include "platform/qt/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <dlfcn.h>

namespace platform {

namespace {

// Set and called on the GUI thread alone.
void (*cursorWatcher)(bool waiting) = nullptr;

// Qt queues the cursor change on its X connection; nothing sends it before the loop runs again.
// The connection's library is already loaded by Qt's X plugin, so it is looked up, not linked.
void FlushX11() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return;
    using Flush = int (*)(void*);
    if (auto flush = reinterpret_cast<Flush>(dlsym(library, "xcb_flush"))) {
        flush(x11->connection());
    }
    dlclose(library);
}

}  // namespace

void ShowWaitCursorNow(bool waiting) {
    if (waiting) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else {
        while (QGuiApplication::overrideCursor() != nullptr)
            QGuiApplication::restoreOverrideCursor();
    }
    FlushX11();
    if (cursorWatcher != nullptr) cursorWatcher(waiting);
}

void WatchWaitCursor(void (*watcher)(bool waiting)) { cursorWatcher = watcher; }

}  // namespace platform
