// Pens, brushes and the device contexts of paints. A device context starts with the stock
// black pen and white brush selected, as on Windows; selecting returns what was replaced.
#pragma once

#include <windows.h>

#include "platform/core/handles.h"
#include "platform/core/region.h"
#include "platform/core/window_backend.h"

#include <map>
#include <memory>

namespace platform {

struct DeviceContext {
    HWND hwnd = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    // What the selected pen and brush are, taken when they are selected: an object cannot be
    // deleted or changed while it is selected, and Polygon need not look them up each time.
    PenStyle penStyle{1, 0};
    COLORREF brushColor = 0;
    Region area;                            // the part of the client area being painted
    std::unique_ptr<PaintSurface> surface;  // null once the window is gone
};

class GdiTable {
public:
    explicit GdiTable(HandleSpace& handles);

    HPEN CreatePen(const PenStyle& pen);
    HBRUSH CreateBrush(COLORREF color);
    HDC CreateDc(HWND hwnd, Region area, std::unique_ptr<PaintSurface> surface);

    const PenStyle* Pen(HGDIOBJ handle) const;
    const COLORREF* Brush(HGDIOBJ handle) const;
    DeviceContext* Dc(HGDIOBJ handle) {
        // A paint calls Polygon on one context many times over.
        if (DeviceContext* last = LastDc(handle)) return last;
        return FindDc(handle);
    }
    // The context found last if it is this one, else null (it may still be in the table).
    DeviceContext* LastDc(HGDIOBJ handle) const {
        return handle != nullptr && HandleValue(handle) == lastDcValue_ ? lastDc_ : nullptr;
    }

    // The object it replaces, or nullptr when the context or the object is not valid.
    HGDIOBJ Select(HDC dc, HGDIOBJ object);
    // Fails for device contexts, unknown handles and objects still selected into a context;
    // the stock objects stay and deleting them succeeds.
    bool Delete(HGDIOBJ object);
    void ReleaseDc(HDC dc);
    // Ends the drawing of every paint of a window that is going away.
    void DetachWindow(HWND hwnd);
    void DetachAll();

private:
    bool IsSelected(HGDIOBJ object) const;
    DeviceContext* FindDc(HGDIOBJ handle);

    HandleSpace& handles_;
    HGDIOBJ stockPen_;
    HGDIOBJ stockBrush_;
    std::map<std::uintptr_t, PenStyle> pens_;
    std::map<std::uintptr_t, COLORREF> brushes_;
    std::map<std::uintptr_t, DeviceContext> dcs_;
    // The context found last; its entry stays where it is until it is released.
    std::uintptr_t lastDcValue_ = 0;
    DeviceContext* lastDc_ = nullptr;
};

}  // namespace platform
