// The window handle a Qt widget stands for: every top-level window, dialog and control of
// ours carries its handle as a property, so that the handle of any widget is found by walking
// up its parents. Widgets without one (message boxes, the file dialog, menus) are Qt's own.
#pragma once

#include <windows.h>

#include <QVariant>
#include <QWidget>

namespace platform {

inline constexpr char kWindowHandleProperty[] = "veltrano_hwnd";

inline void TagWithHandle(QWidget* widget, HWND hwnd) {
    widget->setProperty(kWindowHandleProperty,
                        QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)));
}

// The handle of this very widget, or nullptr.
inline HWND HandleOfWidget(const QWidget* widget) {
    QVariant value = widget->property(kWindowHandleProperty);
    return value.isValid() ? reinterpret_cast<HWND>(value.value<quintptr>()) : nullptr;
}

// The handle of the nearest tagged widget from `widget` up to its window; nullptr if none.
inline HWND HandleOwning(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (HWND hwnd = HandleOfWidget(w)) return hwnd;
    return nullptr;
}

}  // namespace platform
