// On a real X server (Xvfb, Qt's xcb platform): a window opened through the platform shows,
// on the screen itself, the polygon its WM_PAINT draws. Run through scripts/with-xvfb.sh.
#include <windows.h>

#include "platform/qt/top_level_widget.h"
#include "tests/platform/qt_test_support.h"
#include "tests/support/temp_folder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace platform::testing {
namespace {

LRESULT PaintPicture(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    static constexpr POINT kTriangle[3] = {{40, 40}, {240, 40}, {140, 220}};
    return PaintTriangle(hwnd, kTriangle, RGB(0, 255, 0));
}

// Runs the message loop for a moment, so that the X server gets what Qt has to show.
void RunLoopBriefly() {
    QTimer::singleShot(50, [] { PostQuitMessage(0); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
}

QImage Screenshot() {
    static const testing_support::TempFolder folder("veltrano-display");
    std::string path = folder.File("screen.png");
    std::string command = "import -window root '" + path + "'";
    if (std::system(command.c_str()) != 0) return QImage();
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

class DisplayTest : public QtPlatformTest {};

TEST_F(DisplayTest, PolygonPaintedInWmPaintShowsOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run through scripts/with-xvfb.sh";
    WindowHandler() = PaintPicture;
    HWND hwnd = NewWindow("Veltrano", 400, 320);
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    QWidget* client = dynamic_cast<TopLevelWidget*>(WidgetOf(hwnd))->Client();

    const QRgb white = qRgb(255, 255, 255), green = qRgb(0, 255, 0), red = qRgb(255, 0, 0);
    QImage screen;
    QPoint origin;
    // The window reaches the screen some time after it is shown: look until it is there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        RunLoopBriefly();
        origin = client->mapToGlobal(QPoint(0, 0));
        screen = Screenshot();
        ASSERT_FALSE(screen.isNull()) << "import could not take a screenshot";
        if (screen.pixel(origin + QPoint(140, 100)) == green) break;
    }
    EXPECT_EQ(screen.pixel(origin + QPoint(140, 100)), green) << "fill";
    EXPECT_EQ(screen.pixel(origin + QPoint(140, 40)), red) << "outline";
    EXPECT_EQ(screen.pixel(origin + QPoint(140, 39)), red) << "outline, 3 pixels wide";
    EXPECT_EQ(screen.pixel(origin + QPoint(140, 37)), white) << "and no wider";
    EXPECT_EQ(screen.pixel(origin + QPoint(300, 200)), white) << "class background";
    EXPECT_EQ(screen.pixel(origin + QPoint(20, 100)), white) << "class background";
}

}  // namespace
}  // namespace platform::testing
