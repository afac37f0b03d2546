#include "platform/qt/display_opening.h"

#include "platform/qt/viewer_application.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

struct HeldMessage {
    QtMsgType type;
    // A copy, because the context's string need not outlive the handler call.
    std::string category;
    QString text;
};

std::vector<HeldMessage>* g_held = nullptr;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where a Wayland client looks for its compositor: WAYLAND_DISPLAY (wayland-0 when unset) in
// XDG_RUNTIME_DIR, unless it is a path of its own.
std::string WaylandSocketPath() {
    std::string name = Environment("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    if (name.front() == '/') return name;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool CompositorAnswers(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answered;
}

// Qt's fatal message ends with the platform plugins it has ("Available platform plugins are:
// eglfs, ..., xcb."): whether Wayland's is among them.
bool HasWaylandPlugin(const QString& fatalText) {
    const qsizetype list = fatalText.indexOf(QLatin1String("Available platform plugins are:"));
    return list >= 0 && fatalText.indexOf(QLatin1String("wayland"), list) >= 0;
}

// One line that says what is missing: an X display, a Wayland compositor, or the plugin that
// lets Qt talk to the compositor that is there.
std::string MissingDisplayMessage(const QString& fatalText) {
    const std::string display = Environment("DISPLAY");
    const std::string socket = WaylandSocketPath();
    const bool compositor = CompositorAnswers(socket);
    if (compositor && !HasWaylandPlugin(fatalText)) {
        return "veltrano: a Wayland compositor answers at " + socket +
               " but Qt's Wayland plugin is not installed; install the package qt6-wayland (or "
               "set DISPLAY to an X server)";
    }
    const std::string x11 = display.empty() ? "no X display (DISPLAY is not set)"
                                            : "the X display '" + display + "' cannot be opened";
    const std::string platform = Environment("QT_QPA_PLATFORM");
    std::string wayland = "no Wayland compositor answers at " + socket;
    if (socket.empty()) {
        wayland = "no Wayland compositor (XDG_RUNTIME_DIR is not set)";
    } else if (compositor && !platform.empty() && platform.find("wayland") == std::string::npos) {
        wayland = "the Wayland compositor at " + socket + " is not used (QT_QPA_PLATFORM is '" +
                  platform + "')";
    } else if (compositor) {
        wayland = "the Wayland compositor at " + socket + " could not be used";
    }
    return "veltrano: needs a graphical display and found none: " + x11 + ", and " + wayland +
           "; start it in a desktop session, or name a display with DISPLAY, WAYLAND_DISPLAY or "
           "-display NAME";
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt is about to abort: the only fatal error of its start is a display it cannot open.
        std::fprintf(stderr, "%s\n", MissingDisplayMessage(text).c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_held->push_back({type, context.category ? context.category : "", text});
}

}  // namespace

QApplication* OpenDisplayOrExit(int& argc, char** argv) {
    std::vector<HeldMessage> held;
    g_held = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    // The desktop entry's name: Wayland's app id, by which docks find the entry's name and
    // icon; the application name gives X11 windows the same class (WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral(VELTRANO_APP_ID));
    QCoreApplication::setApplicationName(QStringLiteral(VELTRANO_APP_ID));
    auto* application = new ViewerApplication(argc, argv);
    qInstallMessageHandler(previous);
    g_held = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previous) previous(message.type, context, message.text);
    }
    return application;
}

}  // namespace platform
