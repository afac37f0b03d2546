// The window backend over Qt Widgets: top-level windows with menus and backing images,
// template dialogs with their controls, message boxes and the file dialog. Waiting and waking
// go through the EventLoopBridge, keys through the KeyRouter.
#pragma once

#include "platform/core/window_backend.h"
#include "platform/qt/event_loop_bridge.h"
#include "platform/qt/key_router.h"
#include "platform/qt/open_file_dialog.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>

namespace platform {

class ListViewControl;
class TopLevelWidget;
class DialogWidget;

class QtBackend : public WindowBackend {
public:
    QtBackend();
    ~QtBackend() override;

    bool CreateTopLevel(const TopLevelSpec& spec, int* clientWidth, int* clientHeight) override;
    bool CreateDialog(HWND dialog, HWND owner, const resources::DialogTemplate& tmpl) override;
    bool CreateControl(HWND dialog, HWND control, ControlKind kind,
                       const resources::DialogControl& item) override;
    void Show(HWND hwnd, bool visible) override;
    void Destroy(HWND hwnd) override;

    std::unique_ptr<PaintSurface> BeginSurface(HWND hwnd, const Region& clip) override;
    void Present(HWND hwnd, const RECT& area) override;

    void PollEvents() override;
    void WaitForEvents() override;
    void Wake() override;

    HWND FocusedControl(HWND dialog) override;
    void Focus(HWND control) override;
    LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) override;

    void ShowWaitCursor(bool waiting) override;
    int ScreenWidth() override;
    int ScreenHeight() override;

    int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override;
    BOOL OpenFileName(OPENFILENAMEA* request) override;

    // The top-level widget of a window or dialog, or a control's widget; nullptr if none.
    QWidget* WidgetOf(HWND hwnd) const;
    ListViewControl* ListViewOf(HWND control) const;
    // Whether Qt event handling is on the stack (our waits, modal loops).
    bool InsideEventHandling() const { return loop_.InsideEventHandling(); }

private:
    struct Control {
        HWND dialog;
        QPointer<QWidget> widget;
        std::unique_ptr<ListViewControl> listView;
    };

    void DestroyControl(HWND control);
    void DeleteWindowWidget(QWidget* window);

    std::map<HWND, QPointer<TopLevelWidget>> topLevels_;
    std::map<HWND, QPointer<DialogWidget>> dialogs_;
    std::map<HWND, Control> controls_;
    // The list view that took the last control message: a table fill sends millions to one.
    HWND lastListViewHandle_ = nullptr;
    ListViewControl* lastListView_ = nullptr;
    EventLoopBridge loop_;
    KeyRouter keys_;
    OpenFileDialogs fileDialogs_;
};

// The display's backend while the default window system runs; nullptr otherwise.
QtBackend* DefaultQtBackend();

}  // namespace platform
