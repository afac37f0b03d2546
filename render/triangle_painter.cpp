#include "render/triangle_painter.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "app/app_state.h"
#include "render/window_mapping.h"
#include "scene/scene_model.h"

namespace {

// One record for the whole run, reused by every paint.
PAINTSTRUCT ps;

}  // namespace

void PaintTriangles() {
    const HWND hwnd = appContext.hwndMain();
    const WindowPoint origin = WindowOrigin(appContext.screenWidth(), appContext.screenHeight());

    const HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    const HDC hdc = BeginPaint(hwnd, &ps);
    const HGDIOBJ oldPen = SelectObject(hdc, pen);
    const HGDIOBJ oldBrush = SelectObject(hdc, brush);

    // Triangles are mapped a block at a time and then drawn in the same order: the mapping's
    // loop then runs without a call in it.
    constexpr std::size_t kBlock = 64;
    POINT treugolnic[kBlock][3];
    bool mapped[kBlock];
    const Vertex* vertices = scene.Vertices().data();
    const std::size_t triangles = static_cast<std::size_t>(scene.TriangleCount());
    for (std::size_t first = 0; first < triangles; first += kBlock) {
        const std::size_t count = std::min(kBlock, triangles - first);
        for (std::size_t t = 0; t < count; ++t) {
            const Vertex* v = vertices + 3 * (first + t);
            WindowPoint corners[3] = {};
            mapped[t] = MapTriangleToWindow(v[0], v[1], v[2], origin, corners);
            for (int k = 0; k < 3; ++k) {
                treugolnic[t][k].x = corners[k].x;
                treugolnic[t][k].y = corners[k].y;
            }
        }
        for (std::size_t t = 0; t < count; ++t) {
            if (mapped[t]) Polygon(hdc, treugolnic[t], 3);
        }
    }

    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    EndPaint(hwnd, &ps);
    DeleteObject(pen);
    DeleteObject(brush);
}
