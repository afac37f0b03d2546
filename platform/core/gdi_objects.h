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
    DeviceContext* Dc(HGDIOBJ handle);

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

    HandleSpace& handles_;
    HGDIOBJ stockPen_;
    HGDIOBJ stockBrush_;
    std::map<std::uintptr_t, PenStyle> pens_;
    std::map<std::uintptr_t, COLORREF> brushes_;
    std::map<std::uintptr_t, DeviceContext> dcs_;
};

}  // namespace platform
