// With a window open and nothing to do, GetMessageA waits inside Qt's event loop instead of
// spinning: the process uses next to no processor time while it waits.
#include <windows.h>

#include "tests/platform/qt_test_support.h"

#include <sys/resource.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform::testing {
namespace {

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class PlatformIdleTest : public QtPlatformTest {
protected:
    // A shown window whose paints validate it and are counted.
    HWND ValidWindow() {
        WindowHandler() = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
            ++paints_;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return LRESULT{0};
        };
        HWND hwnd = NewWindow();
        ShowWindow(hwnd, SW_SHOWDEFAULT);
        UpdateWindow(hwnd);
        return hwnd;
    }

    int paints_ = 0;
};

TEST_F(PlatformIdleTest, WaitingForAMessageUsesNoProcessorTime) {
    ValidWindow();
    // Let the window settle: its first exposes and paints.
    QTimer::singleShot(200, [] { PostQuitMessage(1); });
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);

    const int idleMilliseconds = 1500;
    QTimer::singleShot(idleMilliseconds, [] { PostQuitMessage(2); });
    double before = ProcessCpuSeconds();
    int messages = 0;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        DispatchMessageA(&msg);
        ++messages;
    }
    double used = ProcessCpuSeconds() - before;
    EXPECT_EQ(msg.wParam, 2u);
    EXPECT_EQ(messages, 0) << "nothing happened, so nothing came";
    // Spinning would use the whole 1.5 s; waiting uses a few milliseconds at most.
    EXPECT_LT(used, 0.1 * idleMilliseconds / 1000.0) << "processor seconds while idle: " << used;
    std::printf("idle %d ms: %.4f s of processor time\n", idleMilliseconds, used);
}

TEST_F(PlatformIdleTest, AnOpenMessageBoxUsesNoProcessorTime) {
    HWND hwnd = ValidWindow();

    // Measured from when the box has settled until it is dismissed a second later.
    const int idleMilliseconds = 1000;
    double before = 0;
    double used = -1;
    int paintsWhileIdle = -1;
    QTimer::singleShot(200, [&] {
        before = ProcessCpuSeconds();
        paintsWhileIdle = paints_;
    });
    QTimer::singleShot(200 + idleMilliseconds, [&] {
        used = ProcessCpuSeconds() - before;
        paintsWhileIdle = paints_ - paintsWhileIdle;
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    EXPECT_EQ(MessageBoxA(hwnd, "text", "caption", MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(paintsWhileIdle, 0) << "the window stayed valid, so no paint came";
    EXPECT_GE(used, 0.0);
    EXPECT_LT(used, 0.1 * idleMilliseconds / 1000.0) << "processor seconds in the box: " << used;
}

}  // namespace
}  // namespace platform::testing
