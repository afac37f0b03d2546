// The bridge between the message loop and Qt's event loop, in one place: how GetMessageA takes
// in Qt's input and blocks when there is nothing to hand out, the one way it is woken, and how
// the Qt modal loops (message box, file dialog) deliver the messages and paints that come due
// while they run.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

namespace platform {

class EventLoopBridge : public QObject {
public:
    // Handles the Qt events that have arrived, without waiting.
    void Poll();
    // Blocks in Qt's event loop until an event arrives (input, or a wake) and handles it.
    // Nothing spins and no timer runs meanwhile, so an idle viewer takes no CPU time.
    void Wait();
    // A message was posted or a window needs painting: wakes a blocked Wait, and inside a
    // modal loop has WindowSystem::DispatchPending deliver it. Many wakes before the loop
    // turns make one Qt event.
    void Wake();
    // Runs a Qt modal loop; whatever is already due is delivered from inside it at once.
    // Afterwards the window that was active before is active again.
    int RunModal(const std::function<int()>& loop);
    // Whether Qt event handling is on the stack (a wait, a poll, a modal loop).
    bool InsideEventHandling() const { return eventDepth_ > 0; }

protected:
    bool event(QEvent* event) override;

private:
    int eventDepth_ = 0;
    int modalDepth_ = 0;
    bool waiting_ = false;
    bool wakePosted_ = false;
};

}  // namespace platform
