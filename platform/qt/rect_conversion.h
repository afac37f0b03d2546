// Rectangles between the two coordinate types: RECT's right and bottom lie outside it, QRect's
// right() and bottom() inside.
#pragma once

#include <windows.h>

#include <QRect>

namespace platform {

inline QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

inline RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

}  // namespace platform
