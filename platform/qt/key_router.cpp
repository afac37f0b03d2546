// The one path keys travel between Qt and the window procedures.
//
// Qt to the program. Every key press Qt delivers to a widget of one of our windows is taken
// from Qt here, ahead of the widget, and posted as WM_KEYDOWN to the window it belongs to: the
// dialog control holding the focus, else the dialog, else the top-level window, whichever of
// its Qt widgets holds the focus (the client area, the menu bar after the menu was left, the
// window itself). The queue has no bound: each press becomes one message, in order, whatever
// number of presses arrive between two turns of the loop. A release makes no message (there
// is no WM_KEYUP here) and is dropped. Left to Qt are the keys of windows that are not ours
// (message boxes, the file dialog, open menus), the keys of a selected menu bar, and the
// system keys: Alt and its combinations (the menu's mnemonics; Alt+Ф opens "&Файл" with a
// Cyrillic layout) and F10, which selects the menu bar as a tap of Alt does.
//
// The program back to Qt. The message loop hands a control's WM_KEYDOWN to IsDialogMessageA
// (Tab, Enter, Escape) or dispatches it to the control's window procedure, whose default
// handling calls DeliverToWidget: the key goes to the control's widget as a Qt press and
// release made from the message alone (virtual key, extended bit, auto-repeat, Shift, Ctrl),
// so the list view moves its selection and a focused button clicks on Space. No Qt event is
// kept for later.
#include "platform/qt/key_router.h"

#include "platform/core/key_message.h"
#include "platform/core/window_system.h"
#include "platform/qt/key_codes.h"
#include "platform/qt/widget_handle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>

namespace platform {

namespace {

// Keys that are WM_SYSKEYDOWN on Windows and drive the menu, never WM_KEYDOWN.
bool IsSystemKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Alt || (key.modifiers() & Qt::AltModifier) ||
           key.key() == Qt::Key_F10;
}

// The menu bar of a widget's window while the user moves in it from the keyboard.
QMenuBar* SelectedMenuBar(QWidget* widget) {
    auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget());
    return bar && bar->window() == widget->window() && bar->activeAction() ? bar : nullptr;
}

// The window whose procedure a key press in `widget` belongs to; nullptr: Qt's own.
HWND KeyTarget(QWidget* widget) {
    if (!HandleOfWidget(widget->window()) || SelectedMenuBar(widget)) return nullptr;
    return HandleOwning(widget);
}

// F10 selects the menu bar: Qt's menu bar enters its keyboard mode on a tap of Alt.
void SelectMenuBar(QWidget* widget) {
    QMenuBar* bar = widget->window()->findChild<QMenuBar*>();
    if (!bar || !bar->isVisible()) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QPointer<QWidget> target = widget;
    QCoreApplication::sendEvent(target, &press);
    if (target) QCoreApplication::sendEvent(target, &release);
}

}  // namespace

KeyRouter::KeyRouter() { QCoreApplication::instance()->installEventFilter(this); }

KeyRouter::~KeyRouter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (delivering_ || (!press && event->type() != QEvent::KeyRelease)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget) return false;
    HWND hwnd = KeyTarget(widget);
    if (!hwnd) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F10 && !(key->modifiers() & Qt::AltModifier)) {
        if (press) SelectMenuBar(widget);
        return true;
    }
    if (IsSystemKey(*key)) return false;
    UINT virtualKey = VirtualKeyFor(*key);
    if (!virtualKey) return false;
    if (!press) return true;
    System().OnKeyDown(hwnd, virtualKey,
                       MakeKeyLParam(IsExtendedKey(*key), key->isAutoRepeat(),
                                     key->modifiers() & Qt::ShiftModifier,
                                     key->modifiers() & Qt::ControlModifier));
    return true;
}

void KeyRouter::DeliverToWidget(QWidget* widget, WPARAM wParam, LPARAM lParam) {
    QtKey key = QtKeyFor(LOWORD(wParam), KeyExtended(lParam));
    if (!widget || !key.key) return;
    Qt::KeyboardModifiers modifiers = key.modifiers;
    if (KeyShift(lParam)) modifiers |= Qt::ShiftModifier;
    if (KeyControl(lParam)) modifiers |= Qt::ControlModifier;
    const bool repeat = KeyAutoRepeat(lParam);
    QKeyEvent press(QEvent::KeyPress, key.key, modifiers, QString(), repeat);
    QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, QString(), repeat);
    QPointer<QWidget> target = widget;
    delivering_ = true;
    QCoreApplication::sendEvent(target, &press);
    if (target) QCoreApplication::sendEvent(target, &release);
    delivering_ = false;
}

}  // namespace platform
