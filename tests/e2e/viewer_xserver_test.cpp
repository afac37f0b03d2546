// The built viewer on a real X server, driven from outside as a user does: xdotool clicks the
// menu and presses the keys, a screenshot of the whole screen shows the picture.
// Run through scripts/with-xvfb.sh (1280 x 1024, Qt's xcb platform).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/outside_driver.h"
#include "tests/support/temp_folder.h"

namespace {

using outside::Shell;
using outside::Xdotool;

// The first window with exactly this title, waiting for it to appear.
std::string WaitForWindow(const std::string& title) {
    const std::string id = Shell("timeout 20 xdotool search --sync --onlyvisible --name \"^" +
                                 title + "\\$\" | head -1");
    return id.substr(0, id.find('\n'));
}

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry WindowGeometry(const std::string& id) {
    Geometry g;
    const std::string text = Shell("xdotool getwindowgeometry --shell " + id);
    std::sscanf(text.c_str() + text.find("X="), "X=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &g.x, &g.y,
                &g.width, &g.height);
    return g;
}

// Opens the control dialog from the menu "Файл" (its first item, "Загрузка..."), presses Load
// with Enter (the default button) and types the path into the file dialog; gives the control
// dialog's window, empty when a window did not come.
std::string TypePathIntoFileDialog(const std::string& main, const std::string& path) {
    Xdotool("mousemove --window " + main + " 20 10 click 1");
    Xdotool("key Down Return");
    const std::string dialog = WaitForWindow("I'll be back\\.\\.\\.");
    if (dialog.empty()) {
        return "";
    }
    Xdotool("windowfocus --sync " + dialog);
    Xdotool("key Return");
    const std::string files = WaitForWindow("Open");
    if (files.empty()) {
        return "";
    }
    Xdotool("windowfocus --sync " + files);
    Xdotool("type --delay 20 '" + path + "'");
    return dialog;
}

// Enter in the file dialog; a completer list still open takes the first one.
void ConfirmFileDialog(const std::function<bool()>& loading) {
    Xdotool("key Return");
    if (!loading() && !Shell("xdotool search --onlyvisible --name '^Open$'").empty()) {
        Xdotool("key Return");
    }
}

// A whole session with HOME and the XDG folders in an empty folder, which stays empty: the
// viewer keeps no state, and neither does its file dialog.
TEST(ViewerOnXServer, LoadsThroughTheMenuAndTurnsWithTheKeys) {
    const testing_support::TempFolder folder("veltrano-x");
    const std::string scenePath = folder.File("scene.txt");
    std::ofstream(scenePath) << outside::TriangleScene();
    const testing_support::TempFolder home("veltrano-x-home");
    const std::string h = home.Path().string();

    outside::ViewerProcess viewer({{"HOME", h},
                                   {"XDG_CONFIG_HOME", h + "/config"},
                                   {"XDG_CACHE_HOME", h + "/cache"},
                                   {"XDG_DATA_HOME", h + "/data"},
                                   {"XDG_STATE_HOME", h + "/state"}});
    ASSERT_GT(viewer.Pid(), 0);

    const std::string main = WaitForWindow("Veltrano");
    ASSERT_FALSE(main.empty());
    // The class of the window is the application id, as the desktop entry is named.
    EXPECT_NE(Shell("xprop -id " + main + " WM_CLASS").find("\"io.github.veltrano.Veltrano\""),
              std::string::npos);
    const std::string dialog = TypePathIntoFileDialog(main, scenePath);
    ASSERT_FALSE(dialog.empty());
    ConfirmFileDialog([] { return false; });
    // Escape closes the dialog, which uncovers the picture.
    Xdotool("windowfocus --sync " + dialog);
    Xdotool("key Escape");
    Xdotool("windowfocus --sync " + main);
    // F10 selects the menu bar and Escape leaves it: the arrows then turn the picture again.
    Xdotool("key F10 Escape");
    constexpr int kLeftPresses = 5;
    for (int i = 0; i < kLeftPresses; ++i) {
        Xdotool("key Left");
    }
    Xdotool("key Right");  // bound to nothing

    // The client area starts below the menu bar: the first white row at the window's left edge.
    const std::string shot = folder.File("screen.ppm");
    const auto look = [&](outside::PictureLook& seen) {
        bool ok = false;
        Shell("import -window root -depth 8 ppm:" + shot, &ok);
        outside::Screenshot screen;
        if (!ok || !screen.Load(shot)) return false;
        const Geometry g = WindowGeometry(main);
        int clientTop = g.y;
        while (clientTop < g.y + 100 && screen.Pixel(g.x + 3, clientTop) != 0xFFFFFF) {
            ++clientTop;
        }
        if (clientTop >= g.y + 100) {
            seen = {};
            seen.wrong = "no client area found";
            return true;
        }
        seen = outside::LookAtPicture(screen, g.x, clientTop, g.width, g.y + g.height - clientTop,
                                      kLeftPresses);
        return true;
    };
    // The viewer repaints in its own time: look again until the turned picture shows, for up to
    // ten seconds, then judge the last look.
    outside::PictureLook seen;
    bool looked = false;
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        looked = look(seen);
        if (looked && seen.wrong.empty() && seen.uncovered > 50) break;
    }
    ASSERT_TRUE(looked) << "no screenshot";
    EXPECT_EQ(seen.wrong, "");
    EXPECT_GT(seen.inside, 1000);
    EXPECT_GT(seen.outside, 1000);
    EXPECT_GT(seen.uncovered, 50) << "the turn left white where the triangle was before it";

    // "Выход", the menu's last item, ends the viewer with code 0.
    Xdotool("mousemove --window " + main + " 20 10 click 1");
    Xdotool("key Down Down Return");
    int status = -1;
    EXPECT_TRUE(viewer.EndsWithCodeZero(&status)) << "status " << status;
    std::string found;
    EXPECT_TRUE(outside::FolderIsEmpty(h, &found)) << "the session wrote " << found;
}

// What the X server shows as the pointer's cursor: its size, hot spot and pixels.
std::string CursorShown(Display* display) {
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr) {
        return "";
    }
    std::string shape = std::to_string(image->width) + "x" + std::to_string(image->height) + "@" +
                        std::to_string(image->xhot) + "," + std::to_string(image->yhot) + ":";
    for (int i = 0; i < image->width * image->height; ++i) {
        shape += std::to_string(image->pixels[i] & 0xFFFFFFFFu) + " ";
    }
    XFree(image);
    return shape;
}

std::string WaitForCursor(Display* display, const std::function<bool(const std::string&)>& ok) {
    std::string shape;
    for (int i = 0; i < 200; ++i) {
        shape = CursorShown(display);
        if (ok(shape)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return shape;
}

// Whether the process holds the file open.
bool HoldsOpen(pid_t pid, const std::string& path) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = opendir(folder.c_str());
    bool open = false;
    char target[PATH_MAX];
    for (dirent* e = fds ? readdir(fds) : nullptr; e != nullptr && !open; e = readdir(fds)) {
        const std::string link = folder + "/" + e->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        open = length > 0 && path == std::string(target, static_cast<std::size_t>(length));
    }
    if (fds != nullptr) {
        closedir(fds);
    }
    return open;
}

// The viewer is stopped while it reads the file, so nothing it does later can show the cursor:
// what the X server shows then was sent before the load began.
TEST(ViewerOnXServer, TheWaitCursorIsShownBeforeTheLoadStarts) {
    const testing_support::TempFolder folder("veltrano-x-wait");
    const std::string scenePath = folder.File("large.txt");
    {
        std::ofstream out(scenePath);
        out << "[triangles]\n";
        for (int t = 0; t < 1'000'000; ++t) {
            out << "0 0 0 200 0 0 0 200 0\n";
        }
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &eventBase, &errorBase));

    outside::ViewerProcess viewer;
    ASSERT_GT(viewer.Pid(), 0);

    const std::string main = WaitForWindow("Veltrano");
    ASSERT_FALSE(main.empty());
    // A point of the picture away from the control dialog, which opens at its top left.
    const Geometry g = WindowGeometry(main);
    const std::string overPicture = "mousemove --window " + main + " " +
                                    std::to_string(g.width - 60) + " " +
                                    std::to_string(g.height - 60);
    Xdotool(overPicture);
    const std::string arrow =
        WaitForCursor(display, [](const std::string& s) { return !s.empty(); });
    ASSERT_FALSE(arrow.empty());

    ASSERT_FALSE(TypePathIntoFileDialog(main, scenePath).empty());
    Xdotool(overPicture);

    std::atomic<bool> stopped{false};
    std::atomic<bool> give_up{false};
    std::thread watcher([&] {
        while (!give_up && !stopped) {
            if (HoldsOpen(viewer.Pid(), scenePath)) {
                kill(viewer.Pid(), SIGSTOP);
                stopped = true;
            }
        }
    });
    ConfirmFileDialog([&] { return stopped.load(); });
    for (int i = 0; i < 200 && !stopped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    give_up = true;
    watcher.join();
    ASSERT_TRUE(stopped) << "the viewer was not seen reading the file";

    const std::string during =
        WaitForCursor(display, [&](const std::string& s) { return !s.empty() && s != arrow; });
    EXPECT_NE(during, arrow) << "the arrow is shown while the viewer reads the file";
    kill(viewer.Pid(), SIGCONT);
    const std::string after =
        WaitForCursor(display, [&](const std::string& s) { return s == arrow; });
    EXPECT_EQ(after, arrow) << "the arrow did not come back after the load";

    XCloseDisplay(display);
}

}  // namespace
