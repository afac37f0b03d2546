/*
 * Creates the application object while Qt's messages are held back, then replays them through the
 * handler that was installed before. A fatal message during that time ends the process with status
 * 1 and a plain notice about the display.
 */
#include "platform/qt/display_opening.h"

#include "platform/qt/viewer_application.h"

#include <QApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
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

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt is about to abort: the only fatal error of its start is a display it cannot open.
        std::fputs(
            "veltrano: needs a graphical display and could not open one; set DISPLAY or "
            "WAYLAND_DISPLAY, or start it with -display NAME or -platform offscreen\n",
            stderr);
        // _Exit runs no exit handlers or static destructors and need not flush streams.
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
    auto* application = new ViewerApplication(argc, argv);
    // The handler is taken out before g_held is cleared, since HoldMessage dereferences it without
    // a check.
    qInstallMessageHandler(previous);
    g_held = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        if (previous) previous(message.type, context, message.text);
    }
    return application;
}

}  // namespace platform
