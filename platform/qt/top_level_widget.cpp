/*
 * Builds a window from Qt widgets: an optional menu bar above a client area whose picture is kept
 * in a backing image. Painting copies the exposed parts of that image to the screen and then
 * reports them through System(), which also hears of menu choices, resizes and close requests by
 * window handle. Surfaces still drawing are listed in pending_, and they are flushed before the
 * image is shown, handed out or replaced.
 */
#include "platform/qt/top_level_widget.h"

#include "platform/core/window_system.h"
#include "platform/qt/qpainter_surface.h"
#include "platform/qt/raster_surface.h"
#include "platform/qt/rect_conversion.h"
#include "platform/text/ansi_text.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

void AddMenuItems(QMenu* menu, HWND hwnd, const resources::MenuItem* items, int count);

void AddMenuItem(QWidget* target, HWND hwnd, const resources::MenuItem& item) {
    auto addAction = [target](QAction* action) { target->addAction(action); };
    // An item without text becomes a separator, whatever its other fields hold.
    if (!item.text) {
        auto* separator = new QAction(target);
        separator->setSeparator(true);
        addAction(separator);
        return;
    }
    QString text = QString::fromUtf8(item.text);
    if (item.popupItems) {
        auto* popup = new QMenu(text, target);
        AddMenuItems(popup, hwnd, item.popupItems, item.popupCount);
        addAction(popup->menuAction());
        return;
    }
    auto* action = new QAction(text, target);
    // Only the low 16 bits are kept, so 65537 would arrive as command 1. The lambda copies handle
    // and id, so it needs neither the item nor its table later.
    WORD id = static_cast<WORD>(item.commandId);
    QObject::connect(action, &QAction::triggered,
                     [hwnd, id] { System().OnCommand(hwnd, id, 0, nullptr); });
    addAction(action);
}

void AddMenuItems(QMenu* menu, HWND hwnd, const resources::MenuItem* items, int count) {
    for (int i = 0; i < count; ++i) AddMenuItem(menu, hwnd, items[i]);
}

}  // namespace

ClientArea::ClientArea(HWND hwnd, COLORREF background, QWidget* parent)
    : QWidget(parent), hwnd_(hwnd), background_(ToQColor(background)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

QImage& ClientArea::Image() {
    FlushPending();
    return image_;
}

void ClientArea::FlushPending() {
    // Flush leaves the surface in the list; its destructor takes it out, so the list holds still
    // during this loop.
    for (RasterSurface* surface : pending_) surface->Flush();
}

void ClientArea::paintEvent(QPaintEvent* event) {
    FlushPending();
    QPainter painter(this);
    for (const QRect& rect : event->region()) painter.drawImage(rect, image_, rect);
    Region exposed;
    for (const QRect& rect : event->region()) exposed.Add(ToRect(rect));
    System().OnExposed(hwnd_, exposed);
}

void ClientArea::ResizeImage(QSize size) {
    if (size == image_.size()) return;
    // Worker threads may still be writing to the old pixels, which must be complete before they
    // are copied and released.
    FlushPending();
    QImage resized(size, QImage::Format_RGB32);
    // The old picture stays at the top left: growing from 640 to 800 wide leaves 160 columns of
    // background, and shrinking crops.
    resized.fill(background_);
    if (!image_.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(0, 0, image_);
    }
    image_ = std::move(resized);
}

void ClientArea::resizeEvent(QResizeEvent*) {
    ResizeImage(size());
    System().OnResized(hwnd_, width(), height());
}

TopLevelWidget::TopLevelWidget(const TopLevelSpec& spec, QWidget* owner)
    : QWidget(owner, owner ? Qt::Window | Qt::Dialog : Qt::Window), hwnd_(spec.hwnd) {
    setWindowTitle(DecodeAnsi(spec.title.c_str()));
    if (spec.icon) setWindowIcon(QIcon(QPixmap(spec.icon->xpm)));
    if (spec.arrowCursor) setCursor(Qt::ArrowCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (spec.menu) {
        menuBar_ = new QMenuBar(this);
        // Kept inside the window, so the menu's height can be added to the client's below.
        menuBar_->setNativeMenuBar(false);
        for (int i = 0; i < spec.menu->count; ++i)
            AddMenuItem(menuBar_, hwnd_, spec.menu->items[i]);
        layout->setMenuBar(menuBar_);
    }
    client_ = new ClientArea(hwnd_, spec.background, this);
    layout->addWidget(client_);
    setFocusProxy(client_);

    int outerWidth = spec.width == CW_USEDEFAULT ? kDefaultWidth : spec.width;
    int outerHeight = spec.height == CW_USEDEFAULT ? kDefaultHeight : spec.height;
    int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    int clientWidth = std::max(ClientWidthFor(outerWidth), 1);
    int clientHeight = std::max(ClientHeightFor(outerHeight, menuHeight), 1);
    resize(clientWidth, clientHeight + menuHeight);
    client_->resize(clientWidth, clientHeight);
    // Qt holds back resize events until a widget is shown, so the image is sized here for drawing
    // done earlier.
    client_->ResizeImage(QSize(clientWidth, clientHeight));
    if (spec.x != CW_USEDEFAULT && spec.y != CW_USEDEFAULT) move(spec.x, spec.y);
    // Must follow the resize above, since it freezes the current size.
    if (!(spec.style & WS_THICKFRAME)) setFixedSize(size());
}

void TopLevelWidget::closeEvent(QCloseEvent* event) {
    // The window procedure decides: its WM_CLOSE default handling destroys the window.
    event->ignore();
    System().OnClose(hwnd_);
}

}  // namespace platform
