#include "render/triangle_painter.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "app/app_state.h"
#include "geometry/vertex_transforms.h"
#include "render/window_mapping.h"
#include "scene/scene_model.h"

namespace {

// One record for the whole run, reused by every paint.
PAINTSTRUCT ps;

// Vertices written at a time: still in the cache when their triangles are read.
constexpr std::size_t kSettledStretch = 3 * 4096;

}  // namespace

void PaintTriangles() {
    const HWND hwnd = appContext.hwndMain();
    const WindowPoint origin = WindowOrigin(appContext.screenWidth(), appContext.screenHeight());

    const HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    const HDC hdc = BeginPaint(hwnd, &ps);
    const HGDIOBJ oldPen = SelectObject(hdc, pen);
    const HGDIOBJ oldBrush = SelectObject(hdc, brush);

    POINT treugolnic[3];
    const Vertex* vertices = scene.Vertices().data();
    const std::size_t whole = static_cast<std::size_t>(scene.TriangleCount()) * 3;
    // What the scene still owes its vertices is written a stretch ahead of the triangles read.
    std::size_t settled = 0;
    for (std::size_t i = 0; i < whole; i += 3) {
        if (i == settled) {
            settled = std::min(whole, i + kSettledStretch);
            SettleThrough(scene, settled);
        }
        if (MapTriangleToWindow(vertices[i], vertices[i + 1], vertices[i + 2], origin,
                                treugolnic)) {
            Polygon(hdc, treugolnic, 3);
        }
    }
    // The vertices of no triangle, after the last.
    SettleThrough(scene, scene.Vertices().size());

    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    EndPaint(hwnd, &ps);
    DeleteObject(pen);
    DeleteObject(brush);
}
