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

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

// Runs a shell command and gives its standard output; ok is false when it failed.
std::string Shell(const std::string& command, bool* ok = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    if (ok != nullptr) {
        *ok = status == 0;
    }
    return out;
}

// The first window with exactly this title, waiting for it to appear.
std::string WaitForWindow(const std::string& title) {
    const std::string id = Shell("timeout 20 xdotool search --sync --onlyvisible --name \"^" +
                                 title + "\\$\" | head -1");
    return id.substr(0, id.find('\n'));
}

void Xdotool(const std::string& arguments) {
    bool ok = false;
    Shell("xdotool " + arguments, &ok);
    EXPECT_TRUE(ok) << "xdotool " << arguments;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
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

struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        in >> magic >> width >> height >> maxValue;
        in.get();
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        return magic == "P6" && maxValue == 255 && in.good();
    }
    unsigned Pixel(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
    }
};

// Signed distance from the edges of a triangle, positive inside.
double DepthInside(const double (&x)[3], const double (&y)[3], double px, double py) {
    double depth = 1e9;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        const double ex = x[b] - x[a], ey = y[b] - y[a];
        const double side = ex * (y[c] - y[a]) - ey * (x[c] - x[a]);
        const double cross = ex * (py - y[a]) - ey * (px - x[a]);
        depth = std::min(depth, (side >= 0 ? cross : -cross) / std::hypot(ex, ey));
    }
    return depth;
}

// The viewer, started on the X server; a failed check leaves it running, and it must not
// outlive the test.
struct ViewerProcess {
    pid_t pid = 0;
    ViewerProcess() {
        char* argv[] = {const_cast<char*>(VELTRANO_VIEWER), nullptr};
        if (posix_spawn(&pid, VELTRANO_VIEWER, nullptr, nullptr, argv, environ) != 0) {
            pid = 0;
        }
    }
    ~ViewerProcess() {
        if (pid > 0) {
            kill(pid, SIGCONT);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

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

TEST(ViewerOnXServer, LoadsThroughTheMenuAndTurnsWithTheKeys) {
    const testing_support::TempFolder folder("veltrano-x");
    const std::string scenePath = folder.File("scene.txt");
    // One large triangle; the start point makes the drift a thousandth of a pixel a repaint.
    const double model[3][2] = {{20, 10}, {380, 60}, {90, 330}};
    std::ofstream(scenePath) << "[at_first] 1000 1000 1000\n[triangles]\n"
                             << "20 10 0  380 60 0  90 330 0\n";

    ViewerProcess viewer;
    ASSERT_GT(viewer.pid, 0);

    const std::string main = WaitForWindow("Veltrano");
    ASSERT_FALSE(main.empty());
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

    // Each Left press turns the picture counter-clockwise by 0.03 rad about the origin, which
    // sits at a quarter of the 1280 x 1024 screen. The client area starts below the menu bar:
    // the first white row at the window's left edge.
    const double angle = 0.03 * kLeftPresses;
    const std::string shot = folder.File("screen.ppm");
    struct Look {
        int clientTop = 0, inside = 0, outside = 0, uncovered = 0;
        std::string wrong;  // the first pixel of the wrong colour, empty when none
    };
    const auto look = [&](Look& seen) {
        bool ok = false;
        Shell("import -window root -depth 8 ppm:" + shot, &ok);
        Screenshot screen;
        if (!ok || !screen.Load(shot)) return false;
        const Geometry g = WindowGeometry(main);
        seen = Look{g.y};
        while (seen.clientTop < g.y + 100 && screen.Pixel(g.x + 3, seen.clientTop) != 0xFFFFFF) {
            ++seen.clientTop;
        }
        if (seen.clientTop >= g.y + 100) {
            seen.wrong = "no client area found";
            return true;
        }
        double x[3], y[3], before[2][3];
        for (int k = 0; k < 3; ++k) {
            const double mx = model[k][0], my = model[k][1];
            x[k] = g.x + 320 + std::trunc(std::cos(angle) * mx + std::sin(angle) * my);
            y[k] = seen.clientTop + 256 + std::trunc(-std::sin(angle) * mx + std::cos(angle) * my);
            before[0][k] = g.x + 320 + mx;
            before[1][k] = seen.clientTop + 256 + my;
        }
        for (int py = seen.clientTop; py < std::min(screen.height, g.y + g.height); py += 2) {
            for (int px = g.x; px < std::min(screen.width, g.x + g.width); px += 2) {
                const double depth = DepthInside(x, y, px, py);
                const unsigned pixel = screen.Pixel(px, py);
                const std::string at = std::to_string(px) + "," + std::to_string(py);
                if (depth >= 4) {
                    ++seen.inside;
                    if (pixel != 0x00FF00u && seen.wrong.empty()) seen.wrong = "inside at " + at;
                } else if (depth <= -4) {
                    ++seen.outside;
                    if (pixel != 0xFFFFFFu && seen.wrong.empty()) seen.wrong = "outside at " + at;
                    seen.uncovered += DepthInside(before[0], before[1], px, py) >= 4;
                }
            }
        }
        return true;
    };
    // The viewer repaints in its own time: look again until the turned picture shows, for up to
    // ten seconds, then judge the last look.
    Look seen;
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
    for (int i = 0; i < 100 && waitpid(viewer.pid, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (WIFEXITED(status)) {
        viewer.pid = 0;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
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

    ViewerProcess viewer;
    ASSERT_GT(viewer.pid, 0);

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
            if (HoldsOpen(viewer.pid, scenePath)) {
                kill(viewer.pid, SIGSTOP);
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
    kill(viewer.pid, SIGCONT);
    const std::string after =
        WaitForCursor(display, [&](const std::string& s) { return s == arrow; });
    EXPECT_EQ(after, arrow) << "the arrow did not come back after the load";

    XCloseDisplay(display);
}

}  // namespace
