// The built viewer on a real Wayland compositor, driven from outside as a user does: Debian's
// weston runs on an X server through its X11 backend, so xdotool's keys and clicks on weston's
// window reach the viewer through the compositor. weston's debug streams tell where it put
// each window and by which app id it knows it; its screenshots show the picture.
// Run through scripts/with-xvfb.sh scripts/with-weston.sh (Qt's Wayland platform).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "tests/e2e/outside_driver.h"
#include "tests/support/temp_folder.h"

namespace {

using outside::Shell;
using outside::Xdotool;

constexpr char kAppId[] = "io.github.veltrano.Veltrano";

// A window as weston's scene graph lists it: "top-level window 'TITLE' of APP-ID", then its
// place on the screen.
struct WestonWindow {
    bool found = false;
    std::string appId;
    outside::Rect frame;
};

WestonWindow FindWindow(const std::string& title) {
    WestonWindow window;
    const std::string graph = Shell("timeout 2 weston-debug scene-graph 2>/dev/null");
    const std::string label = "top-level window '" + title + "' of ";
    const std::size_t at = graph.find(label);
    if (at == std::string::npos) return window;
    const std::size_t idStart = at + label.size();
    window.appId = graph.substr(idStart, graph.find_first_of(",\n", idStart) - idStart);
    const std::size_t position = graph.find("position: (", idStart);
    window.found =
        position != std::string::npos &&
        std::sscanf(graph.c_str() + position, "position: (%d, %d) -> (%d, %d)", &window.frame.x0,
                    &window.frame.y0, &window.frame.x1, &window.frame.y1) == 4;
    return window;
}

WestonWindow WaitForWindow(const std::string& title) {
    WestonWindow window;
    for (int attempt = 0; attempt < 100 && !window.found; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        window = FindWindow(title);
    }
    return window;
}

bool WaitUntilGone(const std::string& title) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (!FindWindow(title).found) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The compositor's output as weston-screenshooter saves it, in PPM.
bool TakeScreenshot(const std::string& folder, outside::Screenshot* screen) {
    bool ok = false;
    Shell("cd '" + folder + "' && rm -f wayland-screenshot-*.png && weston-screenshooter && " +
              "convert wayland-screenshot-*.png -depth 8 ppm:screen.ppm",
          &ok);
    return ok && screen->Load(folder + "/screen.ppm");
}

// weston takes the pointer only once it has entered its window: from outside (the X screen is
// larger than weston's 1024 x 768) to the point.
void ClickAt(int x, int y) {
    Xdotool("mousemove 1200 1000");
    Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

// The client area's top-left corner: white below the grey title and menu bars, right of the
// frame; (-1, -1) when there is none.
std::pair<int, int> ClientCorner(const outside::Screenshot& screen, const outside::Rect& frame) {
    int y = frame.y0;
    while (y < frame.y0 + 100 && screen.Pixel(frame.x0 + 10, y) != 0xFFFFFFu) ++y;
    int x = frame.x0;
    while (x < frame.x0 + 20 && screen.Pixel(x, y + 10) != 0xFFFFFFu) ++x;
    if (y >= frame.y0 + 100 || x >= frame.x0 + 20) return {-1, -1};
    return {x, y};
}

TEST(ViewerOnWayland, LoadsThroughTheMenuAndTheClickedPictureTakesTheKeys) {
    const testing_support::TempFolder folder("veltrano-wayland");
    const std::string scenePath = folder.File("scene.txt");
    std::ofstream(scenePath) << outside::TriangleScene();
    const testing_support::TempFolder home("veltrano-wayland-home");
    const std::string h = home.Path().string();
    outside::ViewerProcess viewer(outside::HomeVariables(h));
    ASSERT_GT(viewer.Pid(), 0);

    const WestonWindow main = WaitForWindow("Veltrano");
    ASSERT_TRUE(main.found) << "weston shows no window 'Veltrano'";
    // The compositor knows the window by the desktop entry's name.
    EXPECT_EQ(main.appId, kAppId);
    outside::Screenshot screen;
    ASSERT_TRUE(TakeScreenshot(folder.Path().string(), &screen));
    const auto [clientLeft, clientTop] = ClientCorner(screen, main.frame);
    ASSERT_GE(clientTop, 0) << "no client area found";

    // "Файл" in the menu bar, just above the client area, then its first item "Загрузка...".
    ClickAt(main.frame.x0 + 30, clientTop - 10);
    Xdotool("key Down Return");
    const WestonWindow dialog = WaitForWindow("I'll be back...");
    ASSERT_TRUE(dialog.found) << "no control dialog";
    EXPECT_EQ(dialog.appId, kAppId);
    // Load is the default button; the file dialog takes the path.
    Xdotool("key Return");
    ASSERT_TRUE(WaitForWindow("Open").found) << "no file dialog";
    Xdotool("type --delay 20 '" + scenePath + "'");
    Xdotool("key Return");
    if (!WaitUntilGone("Open")) Xdotool("key Return");  // a completer's list took the first
    ASSERT_TRUE(WaitUntilGone("Open")) << "the file dialog stayed open";

    // A point of the picture that the dialog does not cover.
    const outside::Rect hidden{dialog.frame.x0 - 4, dialog.frame.y0 - 4, dialog.frame.x1 + 4,
                               dialog.frame.y1 + 4};
    int pictureX = -1, pictureY = -1;
    for (int y = clientTop + 20; y < std::min(main.frame.y1, 760) && pictureX < 0; y += 40) {
        for (int x = clientLeft + 20; x < main.frame.x1 - 20 && pictureX < 0; x += 40) {
            if (!hidden.Contains(x, y)) pictureX = x, pictureY = y;
        }
    }
    ASSERT_GE(pictureX, 0) << "the dialog covers the whole picture";

    // Clicking the picture gives the main window the keys, the dialog still open. Then a click
    // in the dialog gives it the keys, and a click on the main window's title bar takes them
    // back: the last two presses turn the picture too.
    ClickAt(pictureX, pictureY);
    Xdotool("key Left Left Left");
    ClickAt((dialog.frame.x0 + dialog.frame.x1) / 2, dialog.frame.y0 + 12);
    int titleX = main.frame.x0 + 200;
    while (hidden.Contains(titleX, main.frame.y0 + 12) && titleX < main.frame.x1 - 100)
        titleX += 40;
    ClickAt(titleX, main.frame.y0 + 12);
    Xdotool("key Left Left");
    constexpr int kLeftPresses = 5;
    ASSERT_TRUE(FindWindow("I'll be back...").found) << "the dialog closed";

    outside::PictureLook seen;
    bool looked = false;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        looked = TakeScreenshot(folder.Path().string(), &screen);
        if (!looked) continue;
        seen = outside::LookAtPicture(screen, clientLeft, clientTop, main.frame.x1 - clientLeft - 4,
                                      main.frame.y1 - clientTop - 4, kLeftPresses, hidden);
        if (seen.wrong.empty() && seen.uncovered > 50) break;
    }
    ASSERT_TRUE(looked) << "no screenshot";
    EXPECT_EQ(seen.wrong, "");
    EXPECT_GT(seen.inside, 1000);
    EXPECT_GT(seen.outside, 1000);
    EXPECT_GT(seen.uncovered, 50) << "the turn left white where the triangle was before it";

    // "Выход", the menu's last item, ends the viewer with code 0.
    ClickAt(main.frame.x0 + 30, clientTop - 10);
    Xdotool("key Down Down Return");
    int status = -1;
    EXPECT_TRUE(viewer.EndsWithCodeZero(&status)) << "status " << status;
    std::string found;
    EXPECT_TRUE(outside::FolderIsEmpty(h, &found)) << "the session wrote " << found;
}

}  // namespace
