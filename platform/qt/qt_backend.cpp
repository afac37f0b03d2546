/*
 * Keeps three tables from window handles to Qt widgets, for top-level windows, dialogs and
 * controls, and carries out the window system's requests on the widget found there. Creation
 * enters a widget in its table and tags it with its handle, so the way back from widget to handle
 * works too; a dialog has to exist before its controls. Qt may delete a widget along with its
 * parent, so the tables hold QPointers and an entry can read as null. The last list view messaged
 * is cached beside the tables, and the cache is dropped before that list view goes.
 */
#include "platform/qt/qt_backend.h"

#include "platform/core/window_system.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/drawing_threads.h"
#include "platform/qt/message_box.h"
#include "platform/qt/wait_cursor.h"
#include "platform/qt/open_file_dialog.h"
#include "platform/qt/raster_surface.h"
#include "platform/qt/rect_conversion.h"
#include "platform/qt/top_level_widget.h"
#include "platform/qt/widget_handle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "platform/listview/list_view_control.h"

namespace platform {

namespace {

// Not owned. The first backend made while none is entered takes the place, and its destructor
// clears it; a further backend leaves it alone.
QtBackend* g_defaultBackend = nullptr;

}  // namespace

QtBackend* DefaultQtBackend() { return g_defaultBackend; }

QtBackend::QtBackend() {
    StartDrawingThreadsEarly();
    if (!g_defaultBackend) g_defaultBackend = this;
}

// List views go before the dialogs, while the widgets they were built on still exist.
QtBackend::~QtBackend() {
    if (g_defaultBackend == this) g_defaultBackend = nullptr;
    lastListView_ = nullptr;
    lastListViewHandle_ = nullptr;
    for (auto& entry : controls_) entry.second.listView.reset();
    for (auto& entry : dialogs_) delete entry.second.data();
    // A widget that went with its parent reads as null here, and deleting null does nothing.
    for (auto& entry : topLevels_) delete entry.second.data();
}

// The size handed back is that of the backing image the new widget already has, so the caller
// learns what it can really draw on.
bool QtBackend::CreateTopLevel(const TopLevelSpec& spec, int* clientWidth, int* clientHeight) {
    auto* widget = new TopLevelWidget(spec, WidgetOf(spec.owner));
    TagWithHandle(widget, spec.hwnd);
    topLevels_[spec.hwnd] = widget;
    *clientWidth = widget->Client()->Image().width();
    *clientHeight = widget->Client()->Image().height();
    return true;
}

// The template's position counts from the owner's client corner: with that corner at (100, 150) on
// the screen and an offset that converts to (20, 30) pixels, the origin is (120, 180). Without an
// owner it counts from the screen's (0, 0).
bool QtBackend::CreateDialog(HWND dialog, HWND owner, const resources::DialogTemplate& tmpl) {
    QWidget* ownerWidget = WidgetOf(owner);
    QPoint origin(0, 0);
    // The client area is a widget of its own inside a top-level window, so its corner is taken and
    // not the window's.
    if (auto it = topLevels_.find(owner); it != topLevels_.end() && it->second)
        origin = it->second->Client()->mapToGlobal(QPoint(0, 0));
    else if (ownerWidget)
        origin = ownerWidget->mapToGlobal(QPoint(0, 0));
    QFont font = DialogFont(tmpl);
    origin += DialogUnitsToPixels(BaseUnitsOf(font), tmpl.x, tmpl.y, 0, 0).topLeft();
    auto* widget = new DialogWidget(dialog, tmpl, ownerWidget, origin);
    TagWithHandle(widget, dialog);
    dialogs_[dialog] = widget;
    return true;
}

// Fails, with nothing entered, when the dialog is unknown or its widget is gone, or when no widget
// comes of the item.
bool QtBackend::CreateControl(HWND dialog, HWND control, ControlKind kind,
                              const resources::DialogControl& item) {
    auto it = dialogs_.find(dialog);
    if (it == dialogs_.end() || !it->second) return false;
    DialogWidget* dialogWidget = it->second;
    Control entry{dialog, nullptr, nullptr};
    if (kind == ControlKind::ListView) {
        entry.listView = std::make_unique<ListViewControl>(dialogWidget);
        entry.widget = entry.listView->widget();
    } else {
        entry.widget = dialogWidget->AddSimpleControl(control, kind, item);
    }
    if (!entry.widget) return false;
    entry.widget->setGeometry(
        DialogUnitsToPixels(dialogWidget->BaseUnits(), item.x, item.y, item.cx, item.cy));
    TagWithHandle(entry.widget, control);
    // The explicit hide matters: Qt shows a child that was never hidden together with its parent.
    entry.widget->setVisible(item.style & WS_VISIBLE);
    // A handle may come round again. The assignment below then destroys the old entry's list view,
    // which the cache must no longer point to.
    if (control == lastListViewHandle_) {
        lastListViewHandle_ = nullptr;
        lastListView_ = nullptr;
    }
    controls_[control] = std::move(entry);
    return true;
}

void QtBackend::Show(HWND hwnd, bool visible) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    widget->setVisible(visible);
    // Controls are merely shown; raising and activating is for windows.
    if (visible && widget->isWindow()) {
        widget->raise();
        widget->activateWindow();
    }
}

void QtBackend::DestroyControl(HWND control) {
    auto it = controls_.find(control);
    if (it == controls_.end()) return;
    // The list view goes first: its widget may belong to it or to the dialog.
    if (control == lastListViewHandle_) {
        lastListViewHandle_ = nullptr;
        lastListView_ = nullptr;
    }
    it->second.listView.reset();
    // If the list view took its widget with it, the QPointer is null by now; otherwise the widget
    // is deleted here.
    delete it->second.widget.data();
    controls_.erase(it);
}

void QtBackend::DeleteWindowWidget(QWidget* window) {
    if (!window) return;
    // As on Windows, the owner of the active window that goes becomes active, so its keys
    // come to it again.
    QPointer<QWidget> owner = window->isActiveWindow() ? window->parentWidget() : nullptr;
    // Activity and owner are read before this, while the window can still be asked. The QPointer
    // covers an owner that goes during the deletion.
    delete window;
    if (owner) owner->activateWindow();
}

// An unknown handle is passed over without effect.
void QtBackend::Destroy(HWND hwnd) {
    if (controls_.count(hwnd)) {
        DestroyControl(hwnd);
        return;
    }
    if (auto it = dialogs_.find(hwnd); it != dialogs_.end()) {
        // The handles are gathered first, because DestroyControl erases from the map this loop
        // walks.
        std::vector<HWND> controls;
        for (const auto& entry : controls_)
            if (entry.second.dialog == hwnd) controls.push_back(entry.first);
        for (HWND control : controls) DestroyControl(control);
        DeleteWindowWidget(it->second.data());
        dialogs_.erase(it);
        return;
    }
    if (auto it = topLevels_.find(hwnd); it != topLevels_.end()) {
        // Dialogs it still owns as a widget go first, with their controls.
        std::vector<HWND> owned;
        for (const auto& entry : dialogs_)
            if (entry.second && entry.second->parentWidget() == it->second)
                owned.push_back(entry.first);
        // Left to Qt, these dialogs would be deleted as children of the window, but their entries
        // and list views would stay behind. The calls erase from the other two tables, so the
        // iterator into topLevels_ stays valid.
        for (HWND dialog : owned) Destroy(dialog);
        DeleteWindowWidget(it->second.data());
        topLevels_.erase(it);
    }
}

// Drawing is for top-level windows; a dialog's or control's handle gives nullptr.
std::unique_ptr<PaintSurface> QtBackend::BeginSurface(HWND hwnd, const Region& clip) {
    auto it = topLevels_.find(hwnd);
    if (it == topLevels_.end() || !it->second) return nullptr;
    return std::make_unique<RasterSurface>(*it->second->Client(), clip);
}

void QtBackend::Present(HWND hwnd, const RECT& area) {
    auto it = topLevels_.find(hwnd);
    if (it == topLevels_.end() || !it->second) return;
    // Qt's update only queues the repaint, which comes when events are next handled.
    it->second->Client()->update(ToQRect(area));
}

void QtBackend::PollEvents() { loop_.Poll(); }

void QtBackend::WaitForEvents() { loop_.Wait(); }

void QtBackend::Wake() { loop_.Wake(); }

HWND QtBackend::FocusedControl(HWND dialog) {
    auto it = dialogs_.find(dialog);
    if (it == dialogs_.end() || !it->second) return nullptr;
    QWidget* focus = it->second->focusWidget();
    HWND control = focus ? HandleOwning(focus) : nullptr;
    // Focus on a part of the dialog that belongs to no control leads to the dialog's own handle,
    // which is reported as none.
    return control == dialog ? nullptr : control;
}

void QtBackend::Focus(HWND control) {
    auto it = controls_.find(control);
    // With this reason a Qt line edit selects its text, as when it is reached by Tab.
    if (it != controls_.end() && it->second.widget) it->second.widget->setFocus(Qt::TabFocusReason);
}

namespace {

// Takes the list view as void*, so a window record can keep function and pointer without knowing
// the class. The pointer has to come from a ListViewControl*.
LRESULT ListViewMessage(void* listView, UINT message, WPARAM wParam, LPARAM lParam) {
    return static_cast<ListViewControl*>(listView)->HandleMessage(message, wParam, lParam);
}

}  // namespace

// Key presses go through the key router to the widget, whatever the control's kind. Other messages
// are answered by list views alone; the rest get 0.
LRESULT QtBackend::ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN) {
        keys_.DeliverToWidget(WidgetOf(control), wParam, lParam);
        return 0;
    }
    // The cached handle starts out as null, so a null control would match it and reach a null list
    // view; the second test sends it to the lookup, which finds nothing.
    if (control != lastListViewHandle_ || !control) {
        auto it = controls_.find(control);
        if (it == controls_.end() || !it->second.listView) return 0;
        lastListViewHandle_ = control;
        lastListView_ = it->second.listView.get();
        // Its later messages may come straight from the window system that sent this one.
        if (WindowSystem* system = g_currentSystem; system && &system->Backend() == this) {
            if (WindowRecord* rec = system->Windows().Find(control)) {
                rec->direct = {ListViewMessage, lastListView_};
            }
        }
    }
    return lastListView_->HandleMessage(message, wParam, lParam);
}

void QtBackend::ShowWaitCursor(bool waiting) { ShowWaitCursorNow(waiting); }

int QtBackend::ScreenWidth() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().width() : 0;
}

int QtBackend::ScreenHeight() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size().height() : 0;
}

// Run through loop_, so that the box's nested event loop counts as event handling on the stack.
int QtBackend::MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return loop_.RunModal([&] { return ShowMessageBox(WidgetOf(owner), text, caption, type); });
}

// The request must not be null: its owner is read here.
BOOL QtBackend::OpenFileName(OPENFILENAMEA* request) {
    return loop_.RunModal([&] { return fileDialogs_.Run(WidgetOf(request->hwndOwner), request); });
}

// Gives nullptr both for an unknown handle and for an entry whose widget Qt has deleted, so
// callers need one test for the two.
QWidget* QtBackend::WidgetOf(HWND hwnd) const {
    if (!hwnd) return nullptr;
    if (auto it = topLevels_.find(hwnd); it != topLevels_.end()) return it->second.data();
    if (auto it = dialogs_.find(hwnd); it != dialogs_.end()) return it->second.data();
    if (auto it = controls_.find(hwnd); it != controls_.end()) return it->second.widget.data();
    return nullptr;
}

// The entry keeps ownership: the pointer is good until the control is destroyed or its handle is
// entered anew. Simple controls give nullptr.
ListViewControl* QtBackend::ListViewOf(HWND control) const {
    auto it = controls_.find(control);
    return it == controls_.end() ? nullptr : it->second.listView.get();
}

}  // namespace platform
