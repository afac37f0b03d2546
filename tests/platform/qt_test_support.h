// Helpers for the tests of the platform over Qt (offscreen): a registered window class whose
// procedure a test can steer, a bounded wait for the next message, widgets behind handles.
#pragma once

#include <windows.h>

#include "platform/core/window_system.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace platform::testing {

inline std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>& WindowHandler() {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler;
    return handler;
}

inline LRESULT CALLBACK SteeredProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (WindowHandler()) return WindowHandler()(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The class "QtTest": the viewer's registration (menu "Main", icon, arrow, white brush).
inline void RegisterTestClass() {
    static bool registered = false;
    if (registered) return;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SteeredProc;
    wc.hIcon = LoadIconA(nullptr, "Cource");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    wc.lpszMenuName = "Main";
    wc.lpszClassName = "QtTest";
    registered = RegisterClassA(&wc) != 0;
    ASSERT_TRUE(registered);
}

// Paints one triangle with a 3-pixel red pen and a brush of the given colour, as a WM_PAINT
// handler does; `painted`, when given, receives the paint's rectangle.
inline LRESULT PaintTriangle(HWND hwnd, const POINT (&corners)[3], COLORREF fill,
                             RECT* painted = nullptr) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (painted) *painted = ps.rcPaint;
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, corners, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EndPaint(hwnd, &ps);
    DeleteObject(pen);
    DeleteObject(brush);
    return 0;
}

// The next message from the loop; a WM_QUIT with code 999 if none comes within seconds.
inline MSG NextMessage() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { PostQuitMessage(999); });
    guard.start(5000);
    MSG msg{};
    GetMessageA(&msg, nullptr, 0, 0);
    return msg;
}

// Takes messages, dispatching the others, until one `wanted` accepts; it is not dispatched.
inline MSG WaitForMessage(const std::function<bool(const MSG&)>& wanted) {
    for (;;) {
        MSG msg = NextMessage();
        if (msg.message == WM_QUIT || wanted(msg)) return msg;
        DispatchMessageA(&msg);
    }
}

inline QWidget* WidgetOf(HWND hwnd) { return DefaultQtBackend()->WidgetOf(hwnd); }

class QtPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestClass();
        WindowHandler() = nullptr;
    }
    void TearDown() override {
        WindowHandler() = nullptr;
        for (HWND hwnd : windows_) DestroyWindow(hwnd);
        // Nothing of this test may reach the next one.
        while (System().PostedCount() > 0) {
            MSG msg;
            GetMessageA(&msg, nullptr, 0, 0);
        }
    }

    HWND NewWindow(LPCSTR title = "Veltrano", int width = 800, int height = 600) {
        HWND hwnd =
            CreateWindowExA(0, "QtTest", title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                            width, height, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        windows_.push_back(hwnd);
        return hwnd;
    }

    std::vector<HWND> windows_;
};

}  // namespace platform::testing
