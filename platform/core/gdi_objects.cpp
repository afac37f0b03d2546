/*
 * Keeps pens, brushes and device contexts in three maps keyed by handle values from one shared
 * HandleSpace, so a value found in one map is in neither of the others. CreateDc starts a context
 * on the stock objects, Select swaps in others and copies their values into the context, and
 * ReleaseDc ends it. Deletion asks the live contexts whether an object is still selected, so a pen
 * can go only once another has replaced it or its context is released.
 */
#include "platform/core/gdi_objects.h"

namespace platform {

GdiTable::GdiTable(HandleSpace& handles) : handles_(handles) {
    stockPen_ = CreatePen(PenStyle{1, RGB(0, 0, 0)});
    stockBrush_ = CreateBrush(RGB(255, 255, 255));
}

HPEN GdiTable::CreatePen(const PenStyle& pen) {
    auto value = handles_.Next();
    pens_[value] = pen;
    return ToHandle<HPEN>(value);
}

HBRUSH GdiTable::CreateBrush(COLORREF color) {
    auto value = handles_.Next();
    brushes_[value] = color;
    return ToHandle<HBRUSH>(value);
}

HDC GdiTable::CreateDc(HWND hwnd, Region area, std::unique_ptr<PaintSurface> surface) {
    auto value = handles_.Next();
    DeviceContext& dc = dcs_[value];
    dc.hwnd = hwnd;
    dc.pen = stockPen_;
    dc.brush = stockBrush_;
    // Both lookups succeed: the constructor made the stock objects and Delete never erases them.
    dc.penStyle = *Pen(stockPen_);
    dc.brushColor = *Brush(stockBrush_);
    dc.area = std::move(area);
    dc.surface = std::move(surface);
    return ToHandle<HDC>(value);
}

const PenStyle* GdiTable::Pen(HGDIOBJ handle) const {
    auto it = pens_.find(HandleValue(handle));
    return it == pens_.end() ? nullptr : &it->second;
}

const COLORREF* GdiTable::Brush(HGDIOBJ handle) const {
    auto it = brushes_.find(HandleValue(handle));
    return it == brushes_.end() ? nullptr : &it->second;
}

DeviceContext* GdiTable::FindDc(HGDIOBJ handle) {
    auto it = dcs_.find(HandleValue(handle));
    if (it == dcs_.end()) return nullptr;
    // Map entries do not move when others come or go, so this pointer holds until ReleaseDc erases
    // the entry.
    lastDcValue_ = it->first;
    lastDc_ = &it->second;
    return lastDc_;
}

HGDIOBJ GdiTable::Select(HDC dc, HGDIOBJ object) {
    DeviceContext* context = Dc(dc);
    if (!context) return nullptr;
    HGDIOBJ previous = nullptr;
    if (const PenStyle* pen = Pen(object)) {
        previous = context->pen;
        context->pen = object;
        context->penStyle = *pen;
    } else if (const COLORREF* brush = Brush(object)) {
        previous = context->brush;
        context->brush = object;
        context->brushColor = *brush;
    }
    return previous;
}

bool GdiTable::IsSelected(HGDIOBJ object) const {
    for (const auto& entry : dcs_)
        if (entry.second.pen == object || entry.second.brush == object) return true;
    return false;
}

bool GdiTable::Delete(HGDIOBJ object) {
    if (object == stockPen_ || object == stockBrush_) return true;
    if (IsSelected(object)) return false;
    auto value = HandleValue(object);
    // The sum is 1 for a pen or brush and 0 for a device context or an unknown handle.
    return pens_.erase(value) + brushes_.erase(value) > 0;
}

void GdiTable::ReleaseDc(HDC dc) {
    // The remembered pointer must go with the entry, or Dc would hand out freed memory for a
    // released handle.
    if (HandleValue(dc) == lastDcValue_) {
        lastDcValue_ = 0;
        lastDc_ = nullptr;
    }
    dcs_.erase(HandleValue(dc));
}

// Only the surface goes: the entry stays until ReleaseDc, and Select still works on it.
void GdiTable::DetachWindow(HWND hwnd) {
    for (auto& entry : dcs_)
        if (entry.second.hwnd == hwnd) entry.second.surface.reset();
}

void GdiTable::DetachAll() {
    for (auto& entry : dcs_) entry.second.surface.reset();
}

}  // namespace platform
