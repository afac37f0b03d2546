#include "platform/qt/event_loop_bridge.h"

#include "platform/core/window_system.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Counts a level of Qt event handling for the lifetime of a scope.
class DepthScope {
public:
    explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
    ~DepthScope() { --depth_; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    int& depth_;
};

}  // namespace

void EventLoopBridge::Poll() {
    // Deferred deletions are safe only here, with no Qt handler on the stack.
    if (eventDepth_ == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DepthScope scope(eventDepth_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void EventLoopBridge::Wait() {
    DepthScope scope(eventDepth_);
    waiting_ = true;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    waiting_ = false;
}

void EventLoopBridge::Wake() {
    // Outside a wait and a modal loop the message loop finds the message on its next turn.
    if (wakePosted_ || (!waiting_ && modalDepth_ == 0)) return;
    wakePosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

int EventLoopBridge::RunModal(const std::function<int()>& loop) {
    QPointer<QWidget> active = QApplication::activeWindow();
    int result = 0;
    {
        DepthScope events(eventDepth_);
        DepthScope modal(modalDepth_);
        Wake();
        result = loop();
    }
    // As on Windows, the window that was active before the box or dialog is active again.
    if (active && !QApplication::activeWindow()) active->activateWindow();
    return result;
}

bool EventLoopBridge::event(QEvent* event) {
    if (event->type() != kWakeEvent) return QObject::event(event);
    wakePosted_ = false;
    // In the message loop's own wait, handling the event is all it takes: the wait returns.
    if (modalDepth_ > 0) System().DispatchPending();
    return true;
}

}  // namespace platform
