// The one path keys travel between Qt and the window procedures; see key_router.cpp.
#pragma once

#include <windows.h>

#include <QObject>

class QKeyEvent;
class QWidget;

namespace platform {

class KeyRouter : public QObject {
public:
    // Takes key events from the whole application, ahead of every widget.
    KeyRouter();
    ~KeyRouter() override;

    // A control's default handling of WM_KEYDOWN: the key as a press and a release to the
    // control's widget.
    void DeliverToWidget(QWidget* widget, WPARAM wParam, LPARAM lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool delivering_ = false;
};

}  // namespace platform
