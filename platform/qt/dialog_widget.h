// The widget of a modeless dialog built from a template: a plain window (not a QDialog, whose
// own key handling would give the dialog a keyboard interface behind the dialog manager's
// back) holding the template's controls at their dialog-unit places.
#pragma once

#include <windows.h>

#include "platform/core/window_registry.h"
#include "resources/resource_types.h"

#include <QWidget>

namespace platform {

// The dialog font's average character width and height, which dialog units scale by.
struct DialogBaseUnits {
    int cx;
    int cy;
};

// "MS Shell Dlg" does not exist here; the dialog font is DejaVu Sans at the pixel size the
// template's point size has at 96 dpi.
QFont DialogFont(const resources::DialogTemplate& tmpl);
DialogBaseUnits BaseUnitsOf(const QFont& font);
QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);

class DialogWidget : public QWidget {
public:
    // Placed with its top-left corner at `origin` (screen coordinates) where the window system
    // lets a client place its windows (not on Wayland).
    DialogWidget(HWND hwnd, const resources::DialogTemplate& tmpl, QWidget* owner, QPoint origin);
    const DialogBaseUnits& BaseUnits() const { return units_; }
    // A button or static control of the template; nullptr for other kinds.
    QWidget* AddSimpleControl(HWND control, ControlKind kind, const resources::DialogControl& item);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    HWND hwnd_;
    DialogBaseUnits units_;
};

}  // namespace platform
