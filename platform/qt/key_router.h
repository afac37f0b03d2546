// Turns the key presses of our windows into WM_KEYDOWN messages in the queue, so that they
// reach the program through its message loop (and IsDialogMessageA) rather than straight
// through Qt. The original events are kept for a while, so that a control's default handling
// of the message can hand the key to its widget after all.
#pragma once

#include <windows.h>

#include <QKeyEvent>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace platform {

class KeyRouter : public QObject {
public:
    // `target` gives the window a widget's keys go to, or nullptr for keys left to Qt.
    explicit KeyRouter(std::function<HWND(QWidget*)> target);

    // Gives the key press of a WM_KEYDOWN (and its release, if that came meanwhile) to the
    // widget it was meant for; once only.
    void Replay(LPARAM lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct StoredKey {
        std::uint32_t serial;
        QPointer<QObject> target;
        std::unique_ptr<QKeyEvent> press;
        std::unique_ptr<QKeyEvent> release;
        bool replayed = false;
    };

    std::function<HWND(QWidget*)> target_;
    std::deque<StoredKey> keys_;
    std::uint32_t nextSerial_ = 1;
    bool replaying_ = false;
};

}  // namespace platform
