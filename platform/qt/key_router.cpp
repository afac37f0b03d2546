#include "platform/qt/key_router.h"

#include "platform/core/key_message.h"
#include "platform/core/window_system.h"
#include "platform/qt/key_codes.h"

#include <QCoreApplication>
#include <QWidget>

namespace platform {

namespace {

// Enough for every key between two turns of even a slow message loop.
constexpr std::size_t kKeptKeys = 256;

std::unique_ptr<QKeyEvent> Copy(const QKeyEvent& e) {
    return std::make_unique<QKeyEvent>(e.type(), e.key(), e.modifiers(), e.nativeScanCode(),
                                       e.nativeVirtualKey(), e.nativeModifiers(), e.text(),
                                       e.isAutoRepeat(), static_cast<quint16>(e.count()));
}

}  // namespace

KeyRouter::KeyRouter(std::function<HWND(QWidget*)> target) : target_(std::move(target)) {}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    if (replaying_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Alt combinations are system keys on Windows (menu mnemonics), not WM_KEYDOWN.
    if ((key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_Alt) return false;

    if (event->type() == QEvent::KeyRelease) {
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) {
            if (!it->replayed && !it->release && it->target == watched &&
                it->press->key() == key->key()) {
                it->release = Copy(*key);
                return true;
            }
        }
        return false;
    }

    UINT virtualKey = VirtualKeyFor(*key);
    if (!virtualKey) return false;
    HWND hwnd = target_(widget);
    if (!hwnd) return false;
    std::uint32_t serial = nextSerial_;
    nextSerial_ = nextSerial_ == 0x7fffffffu ? 1 : nextSerial_ + 1;
    keys_.push_back(StoredKey{serial, watched, Copy(*key), nullptr});
    if (keys_.size() > kKeptKeys) keys_.pop_front();
    bool shift = key->modifiers() & Qt::ShiftModifier;
    System().OnKeyDown(hwnd, virtualKey,
                       MakeKeyLParam(IsExtendedKey(*key), key->isAutoRepeat(), shift, serial));
    return true;
}

void KeyRouter::Replay(LPARAM lParam) {
    std::uint32_t serial = KeySerial(lParam);
    for (StoredKey& stored : keys_) {
        if (stored.serial != serial) continue;
        if (stored.replayed || !stored.target) return;
        stored.replayed = true;
        replaying_ = true;
        QCoreApplication::sendEvent(stored.target, stored.press.get());
        if (stored.release && stored.target)
            QCoreApplication::sendEvent(stored.target, stored.release.get());
        replaying_ = false;
        return;
    }
}

}  // namespace platform
