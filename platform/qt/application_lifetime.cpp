#include "platform/qt/application_lifetime.h"

#include "platform/core/window_system.h"
#include "platform/qt/display_opening.h"
#include "platform/qt/drawing_threads.h"
#include "platform/qt/process_arguments.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/thread_memory.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

char g_moduleTag = 0;

struct DefaultPlatform {
    QApplication* ownApplication;  // nullptr when someone else made the QApplication
    QtBackend* backend;
    WindowSystem* system;
};

// There is no exit handler: by the time exit() runs them, Qt has already destroyed the
// statics it made after the QApplication (the GL context's thread storage, for one), and
// deleting a widget then crashes. So after exit() the windows and the application stay as
// they are, reachable from here, and end with the process; only the way out through main
// tears them down.
DefaultPlatform* g_platform = nullptr;
bool g_shutDown = false;

}  // namespace

WindowSystem& StartDefaultSystem() {
    if (g_platform) return *g_platform->system;
    if (g_shutDown) {
        std::fputs("veltrano: a window function was called after the platform shut down\n", stderr);
        std::abort();
    }
    QApplication* own = nullptr;
    if (!QApplication::instance()) {
        AnswerInformationRequest();
        LimitThreadArenas();
        own = OpenDisplayOrExit(QtArgumentCount(), QtArguments());
    }
    auto* backend = new QtBackend();
    auto* system = new WindowSystem(*backend);
    g_platform = new DefaultPlatform{own, backend, system};
    return *system;
}

void ShutdownPlatform() {
    DefaultPlatform* platform = g_platform;
    g_shutDown = true;
    // From inside Qt's event handling the widgets stay: deleting them under their own
    // handlers would be worse than leaving them to the end of the process.
    if (!platform || platform->backend->InsideEventHandling()) return;
    platform->system->DestroyAllQuietly();
    InstallWindowSystem(nullptr);
    delete platform->system;
    delete platform->backend;
    // An application whose thread pool holds a thread that never started would wait for it
    // for good; it is left to the end of the process then, as after exit().
    if (!QtPoolLostAThread()) delete platform->ownApplication;
    delete platform;
    g_platform = nullptr;
}

HINSTANCE ModuleInstance() { return reinterpret_cast<HINSTANCE>(&g_moduleTag); }

}  // namespace platform
