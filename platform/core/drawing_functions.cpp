// The Windows graphics functions: pens, brushes, selection and Polygon, over the current
// WindowSystem's drawing-object table and the paint's surface.
//
// Provided: CreatePen (PS_SOLID only, other styles give null; width 0 is one pixel; round caps
// and joins), CreateSolidBrush, SelectObject (pens and brushes; returns what it replaces),
// DeleteObject (fails for an object still selected; stock objects stay), Polygon (at least two
// points; outline with the pen, inside filled odd-even with the brush, no antialiasing), all
// inside a paint's device context. Not provided: other drawing functions, fill modes, raster
// operations, device contexts outside BeginPaint.
#include <windows.h>

#include "platform/core/window_system.h"

#include <algorithm>

using platform::System;

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    if (iStyle != PS_SOLID) return nullptr;
    // Width 0 is the one-pixel pen, as on Windows.
    return System().Gdi().CreatePen(platform::PenStyle{std::max(cWidth, 1), color & 0xFFFFFFu});
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return System().Gdi().CreateBrush(color & 0xFFFFFFu);
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) { return System().Gdi().Select(hdc, h); }

BOOL WINAPI DeleteObject(HGDIOBJ ho) { return System().Gdi().Delete(ho) ? TRUE : FALSE; }

namespace {

BOOL PolygonIn(platform::DeviceContext* dc, const POINT* apt, int cpt) {
    if (!dc || !apt || cpt < 2) return FALSE;
    if (dc->surface) dc->surface->Polygon(apt, cpt, dc->penStyle, dc->brushColor);
    return TRUE;
}

[[gnu::noinline]] BOOL PolygonLookingUp(HDC hdc, const POINT* apt, int cpt) {
    return PolygonIn(System().Gdi().Dc(hdc), apt, cpt);
}

}  // namespace

BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt) {
    // A paint calls Polygon on one context for every triangle: that context, the one found last,
    // is taken without a call that would make each of these calls save registers.
    if (platform::WindowSystem* system = platform::g_currentSystem) {
        if (platform::DeviceContext* dc = system->Gdi().LastDc(hdc)) return PolygonIn(dc, apt, cpt);
    }
    return PolygonLookingUp(hdc, apt, cpt);
}
