#include "app/main_window.h"

#include <commctrl.h>

#include <cstring>

#include "app/app_state.h"
#include "app/control_dialog.h"
#include "app/message_boxes.h"
#include "geometry/vertex_transforms.h"
#include "render/triangle_painter.h"

namespace {

constexpr UINT kCommandLoad = 105;

char szAppName[10];

void TransformAndRepaint(HWND hwnd, void (*transform)(Scene&)) {
    transform(scene);
    InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
    InitCommonControls();
    // Nine letters and the terminating zero fill szAppName exactly; registration and window
    // creation must see the same name.
    std::memcpy(szAppName, "Animation", sizeof "Animation");
    appContext.setHInstance(hInstance);
    if (!appContext.RegisterMainClass(MainWndProc, hInstance, szAppName)) {
        ShowClassRegistrationFailed();
    }
    const HWND hwnd = CreateWindowExA(
        0, szAppName, "Veltrano", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
        CW_USEDEFAULT, CW_USEDEFAULT, 800, 600, nullptr, nullptr, hInstance, nullptr);
    if (hwnd == nullptr) {
        ShowMainWindowFailed();
    }
    appContext.setHwndMain(hwnd);
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        // The dialog manager gives the modeless control dialog Tab, Enter and Escape.
        const HWND dialog = appContext.hwndDialog();
        // A message the dialog has handled must not be dispatched again. Escape can destroy the
        // dialog here, so its handle is read afresh for each message.
        if (dialog != nullptr && IsDialogMessageA(dialog, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        switch (LOWORD(wParam)) {
        case VK_LEFT: TransformAndRepaint(hwnd, TurnLeft); break;
        case VK_UP: TransformAndRepaint(hwnd, TurnUp); break;
        case VK_DOWN: TransformAndRepaint(hwnd, TurnDown); break;
        case VK_ADD: TransformAndRepaint(hwnd, ZoomIn); break;
        case VK_SUBTRACT: TransformAndRepaint(hwnd, ZoomOut); break;
        default: break;
        }
        return 0;
    case WM_PAINT:
        if (viewerFlags.pictureReady()) {
            // The painter writes what the vertices are owed (the drift the last paint took,
            // and a large model's transform) as it reads them, unless a key's transform has
            // written it already, in the same pass as its own.
            PaintTriangles();
            DriftStep(scene);
        } else {
            // Validating the window keeps the loop waiting instead of receiving this paint
            // again and again; the class brush erases the area to white.
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kCommandLoad) {
            OnLoadMenuCommand(hwnd);
        } else {
            PostQuitMessage(0);
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
