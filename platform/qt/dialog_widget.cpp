#include "platform/qt/dialog_widget.h"

#include "platform/core/window_system.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace platform {

QFont DialogFont(const resources::DialogTemplate& tmpl) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Points to pixels at 96 dpi, with 36 added so that the division rounds to nearest: 8 points
    // give 804 / 72 = 11.
    font.setPixelSize((tmpl.pointSize * 96 + 36) / 72);
    font.setWeight(tmpl.weight >= 700 ? QFont::Bold : QFont::Normal);
    font.setItalic(tmpl.italic);
    return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    QFontMetrics metrics(font);
    // The width over 26 is twice the average letter; adding 1 before halving rounds it: 390 gives
    // 15, then 8.
    int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average of the 52 letters, rounded, as Windows takes it.
    return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
    // Multiplied before dividing, so that only the result is truncated: 6 units at a base width of
    // 7 give 42 / 4 = 10.
    return QRect(x * units.cx / 4, y * units.cy / 8, cx * units.cx / 4, cy * units.cy / 8);
}

DialogWidget::DialogWidget(HWND hwnd, const resources::DialogTemplate& tmpl, QWidget* owner,
                           QPoint origin)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         ((tmpl.style & WS_MINIMIZEBOX) ? Qt::WindowMinimizeButtonHint
                                                        : Qt::WindowFlags())),
      hwnd_(hwnd) {
    QFont font = DialogFont(tmpl);
    setFont(font);
    units_ = BaseUnitsOf(font);
    setWindowTitle(QString::fromUtf8(tmpl.caption));
    setFixedSize(DialogUnitsToPixels(units_, 0, 0, tmpl.cx, tmpl.cy).size());
    move(origin);
    // A Wayland client cannot place its windows, and weston gives every activation of a
    // window to the last window it is the parent of: as the main window's child the dialog
    // would keep the keyboard however the user clicks the picture. Without a parent it is a
    // window of its own that the compositor places and stacks as it places any other.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        create();
        windowHandle()->setTransientParent(nullptr);
    }
}

// The new widget is a child of this dialog and is deleted with it; the item's position and size
// are not applied here.
QWidget* DialogWidget::AddSimpleControl(HWND control, ControlKind kind,
                                        const resources::DialogControl& item) {
    QString text = QString::fromUtf8(item.text);
    QWidget* widget = nullptr;
    if (kind == ControlKind::Button) {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        button->setDefault(ButtonType(item.style) == BS_DEFPUSHBUTTON);
        WORD id = static_cast<WORD>(item.id);
        HWND dialog = hwnd_;
        QObject::connect(button, &QPushButton::clicked, [dialog, id, control] {
            System().OnCommand(dialog, id, BN_CLICKED, control);
        });
        widget = button;
    } else if (kind == ControlKind::Static) {
        auto* label = new QLabel(text, this);
        // Left to detect the format, QLabel would render text that looks like markup as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
    }
    return widget;
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    // The dialog manager turns the close box into WM_COMMAND with IDCANCEL.
    event->ignore();
    System().OnClose(hwnd_);
}

}  // namespace platform
