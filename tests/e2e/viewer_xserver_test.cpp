// The built viewer on a real X server, driven from outside as a user does: xdotool clicks the
// menu and presses the keys, a screenshot of the whole screen shows the picture.
// Run through scripts/with-xvfb.sh (1280 x 1024, Qt's xcb platform).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/outside_driver.h"
#include "tests/support/temp_folder.h"

namespace {

using outside::Shell;
using outside::Xdotool;

// Asks a window whether its program still answers, as a window manager does with
// _NET_WM_PING; the answer comes to the root window, which this connection watches.
class Pinger {
public:
    explicit Pinger(Display* display, Window window)
        : display_(display),
          window_(window),
          protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
          ping_(XInternAtom(display, "_NET_WM_PING", False)) {
        XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
    }
    void Send(long stamp) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window_;
        event.xclient.message_type = protocols_;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping_);
        event.xclient.data.l[1] = stamp;
        event.xclient.data.l[2] = static_cast<long>(window_);
        XSendEvent(display_, window_, False, NoEventMask, &event);
        XFlush(display_);
    }
    // Whether the answer to `stamp` came within `wait`.
    bool Answered(long stamp, std::chrono::milliseconds wait) {
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
                    static_cast<Atom>(event.xclient.data.l[0]) == ping_ &&
                    event.xclient.data.l[1] == stamp) {
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::min<long>(left.count(), 50)));
        }
    }

private:
    Display* display_;
    Window window_;
    Atom protocols_;
    Atom ping_;
};

// Drives the viewer with xdotool, each step once the viewer has taken the one before: a ping
// sent to its main window after xdotool's events is answered only once the viewer has handled
// every event that came before it.
class Driver {
public:
    explicit Driver(const std::string& main)
        : display_(XOpenDisplay(nullptr)),
          main_(main),
          pinger_(display_ != nullptr ? std::make_unique<Pinger>(display_, std::stoul(main))
                                      : nullptr) {}
    ~Driver() {
        pinger_.reset();
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    const std::string& Main() const { return main_; }
    // xdotool, then up to ten seconds for the viewer to take what it did, or for `instead` to
    // hold (a viewer stopped on purpose answers nothing).
    void Do(const std::string& arguments, const std::function<bool()>& instead = {}) {
        Xdotool(arguments);
        ASSERT_NE(pinger_, nullptr) << "no connection to the X server";
        const long stamp = ++stamp_;
        pinger_->Send(stamp);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pinger_->Answered(stamp, std::chrono::milliseconds(20))) {
            if (instead && instead()) return;
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "the viewer did not take xdotool " << arguments;
                return;
            }
        }
    }

private:
    Display* display_;
    std::string main_;
    std::unique_ptr<Pinger> pinger_;
    // Apart from the stamps of any other pinger of the test.
    long stamp_ = 1L << 30;
};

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
std::string TypePathIntoFileDialog(Driver& driver, const std::string& path) {
    driver.Do("mousemove --window " + driver.Main() + " 20 10 click 1");
    driver.Do("key Down Return");
    const std::string dialog = WaitForWindow("I'll be back\\.\\.\\.");
    if (dialog.empty()) {
        return "";
    }
    driver.Do("windowfocus --sync " + dialog);
    driver.Do("key Return");
    const std::string files = WaitForWindow("Open");
    if (files.empty()) {
        return "";
    }
    driver.Do("windowfocus --sync " + files);
    driver.Do("type --delay 20 '" + path + "'");
    return dialog;
}

// Enter in the file dialog; a completer list still open takes the first one.
void ConfirmFileDialog(Driver& driver, const std::function<bool()>& loading) {
    driver.Do("key Return", loading);
    if (!loading() && !Shell("xdotool search --onlyvisible --name '^Open$'").empty()) {
        driver.Do("key Return", loading);
    }
}

// Loads the file through the GUI, then closes the control dialog with Escape, which uncovers
// the picture, and gives the main window the focus; false when a window did not come.
bool LoadAndUncover(Driver& driver, const std::string& path) {
    const std::string dialog = TypePathIntoFileDialog(driver, path);
    if (dialog.empty()) return false;
    ConfirmFileDialog(driver, [] { return false; });
    driver.Do("windowfocus --sync " + dialog);
    driver.Do("key Escape");
    driver.Do("windowfocus --sync " + driver.Main());
    return true;
}

// Takes a screenshot and judges the main window's picture of `model` turned by `angle`, leaving
// out the pixels within `skip` of the origin; the client area starts below the menu bar, at the
// first white row at the window's left edge. False when no screenshot could be taken.
bool LookAtClientArea(const std::string& main, const std::string& shot, const double (&model)[3][2],
                      double angle, outside::PictureLook& seen, int skip = 0) {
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
    const int originX = g.x + screen.width / 4, originY = clientTop + screen.height / 4;
    const outside::Rect hidden{originX - skip, originY - skip, originX + skip + 1,
                               originY + skip + 1};
    seen = outside::LookAtPicture(screen, g.x, clientTop, g.width, g.y + g.height - clientTop,
                                  model, angle, skip > 0 ? hidden : outside::Rect{});
    return true;
}

// The viewer repaints in its own time: looks again until the picture shows `model` turned by
// `angle` (and `done` agrees), for up to ten seconds; gives the last look, and false when no
// screenshot could be taken.
bool WaitForTurnedPicture(const std::string& main, const std::string& shot,
                          const double (&model)[3][2], double angle, outside::PictureLook& seen,
                          int skip = 0,
                          const std::function<bool(const outside::PictureLook&)>& done = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const bool looked = LookAtClientArea(main, shot, model, angle, seen, skip);
        if (looked && seen.wrong.empty() && seen.inside > 1000 && (!done || done(seen))) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return looked;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Chooses "Выход", the menu's last item; true when the viewer then ends with code 0.
bool QuitFromMenu(Driver& driver, outside::ViewerProcess& viewer, int* status) {
    driver.Do("mousemove --window " + driver.Main() + " 20 10 click 1");
    // The viewer ends on it, and answers no more pings.
    Xdotool("key Down Down Return");
    return viewer.EndsWithCodeZero(status);
}

// A whole session with HOME and the XDG folders in an empty folder, which stays empty: the
// viewer keeps no state, and neither does its file dialog.
TEST(ViewerOnXServer, LoadsThroughTheMenuAndTurnsWithTheKeys) {
    const testing_support::TempFolder folder("veltrano-x");
    const std::string scenePath = folder.File("scene.txt");
    std::ofstream(scenePath) << outside::TriangleScene();
    const testing_support::TempFolder home("veltrano-x-home");
    const std::string h = home.Path().string();

    outside::ViewerProcess viewer(outside::HomeVariables(h));
    ASSERT_GT(viewer.Pid(), 0);

    const std::string main = WaitForWindow("Veltrano");
    ASSERT_FALSE(main.empty());
    // The class of the window is the application id, as the desktop entry is named.
    EXPECT_NE(Shell("xprop -id " + main + " WM_CLASS").find("\"io.github.veltrano.Veltrano\""),
              std::string::npos);
    // Escape closes the dialog, which uncovers the picture.
    Driver driver(main);
    ASSERT_TRUE(LoadAndUncover(driver, scenePath));
    // F10 selects the menu bar and Escape leaves it: the arrows then turn the picture again.
    driver.Do("key F10 Escape");
    constexpr int kLeftPresses = 5;
    for (int i = 0; i < kLeftPresses; ++i) {
        driver.Do("key Left");
    }
    driver.Do("key Right");  // bound to nothing

    outside::PictureLook seen;
    ASSERT_TRUE(WaitForTurnedPicture(
        main, folder.File("screen.ppm"), outside::kTriangle, 0.03 * kLeftPresses, seen, 0,
        [](const outside::PictureLook& s) { return s.uncovered > 50; }))
        << "no screenshot";
    EXPECT_EQ(seen.wrong, "");
    EXPECT_GT(seen.inside, 1000);
    EXPECT_GT(seen.outside, 1000);
    EXPECT_GT(seen.uncovered, 50) << "the turn left white where the triangle was before it";

    // "Выход", the menu's last item, ends the viewer with code 0.
    int status = -1;
    EXPECT_TRUE(QuitFromMenu(driver, viewer, &status)) << "status " << status;
    std::string found;
    EXPECT_TRUE(outside::FolderIsEmpty(h, &found)) << "the session wrote " << found;
}

// Whatever threads and address space the system gives, the viewer shows its window, loads and
// paints, and ends as asked. Qt itself needs four threads to paint (the main one, its X reader,
// its session-bus thread and one thread of its pool); fewer than that, and Qt's own fills wait
// for a thread that never comes. An address space of 256 MB is less than the viewer reserved
// before any file was chosen, when it started a thread per core with the system's stacks.
TEST(ViewerOnXServer, StartsLoadsAndPaintsWithTheThreadsAndMemoryItCanHave) {
#if defined(VELTRANO_THREAD_LIMIT)
    const std::string limit = VELTRANO_THREAD_LIMIT;
#else
    GTEST_SKIP() << "the library that refuses threads is not built with the sanitizers";
    const std::string limit;
#endif
    struct Scarcity {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        rlim_t addressSpace;
    };
    const Scarcity cases[] = {
        {"no thread beyond Qt's own",
         {{"LD_PRELOAD", limit}, {"VELTRANO_THREADS_ALLOWED", "4"}},
         RLIM_INFINITY},
        {"two workers", {{"LD_PRELOAD", limit}, {"VELTRANO_THREADS_ALLOWED", "6"}}, RLIM_INFINITY},
        {"256 MB of address space", {}, rlim_t{256} << 20},
    };
    const testing_support::TempFolder folder("veltrano-x-scarce");
    const std::string scenePath = folder.File("scene.txt");
    std::ofstream(scenePath) << outside::TriangleScene();
    for (const Scarcity& c : cases) {
        outside::ViewerProcess viewer(c.environment, c.addressSpace);
        ASSERT_GT(viewer.Pid(), 0) << c.name;
        const std::string main = WaitForWindow("Veltrano");
        if (main.empty()) {
            ADD_FAILURE() << c.name << ": no window";
            continue;
        }
        Driver driver(main);
        if (!LoadAndUncover(driver, scenePath)) {
            ADD_FAILURE() << c.name << ": the dialogs did not come";
            continue;
        }
        outside::PictureLook seen;
        ASSERT_TRUE(
            WaitForTurnedPicture(main, folder.File("screen.ppm"), outside::kTriangle, 0, seen))
            << c.name << ": no screenshot";
        EXPECT_EQ(seen.wrong, "") << c.name;
        EXPECT_GT(seen.inside, 1000) << c.name;
        int status = -1;
        EXPECT_TRUE(QuitFromMenu(driver, viewer, &status)) << c.name << ": status " << status;
    }
}

// The viewer's CPU time so far, in clock ticks; -1 when it cannot be read.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    long utime = -1, stime = -1;
    std::istringstream fields(text.substr(end + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    fields >> utime >> stime;
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

// 2,000 Left presses queued at once on a model whose turns take seconds: all the while the
// window answers the window manager's ping within a second, and afterwards the picture shows
// every turn. The model is one large triangle about the origin and many of a single point at
// the origin, which a turn leaves where it is. The time a ping may take depends on the
// scheduler, so this test runs apart, without the sanitizers.
TEST(ViewerOnXServerTiming, AnswersPingsWhileWorkingThroughAKeyBacklog) {
    constexpr int kPoints = 1'000'000;
    constexpr int kPresses = 2000;
    const testing_support::TempFolder folder("veltrano-x-ping");
    const std::string scenePath = folder.File("backlog.txt");
    const double model[3][2] = {{-150, -120}, {250, -40}, {-60, 230}};
    {
        std::ofstream out(scenePath);
        out << "[triangles]\n-150 -120 0  250 -40 0  -60 230 0\n";
        for (int t = 0; t < kPoints; ++t) out << "0 0 0 0 0 0 0 0 0\n";
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    outside::ViewerProcess viewer;
    ASSERT_GT(viewer.Pid(), 0);
    const std::string main = WaitForWindow("Veltrano");
    ASSERT_FALSE(main.empty());
    Driver driver(main);
    ASSERT_TRUE(LoadAndUncover(driver, scenePath));
    outside::PictureLook seen;
    ASSERT_TRUE(WaitForTurnedPicture(main, folder.File("screen.ppm"), model, 0, seen, 4));
    ASSERT_EQ(seen.wrong, "") << "the loaded picture";

    Pinger pinger(display, std::stoul(main));
    std::thread flood([] {
        Shell("xdotool key --delay 0 --repeat " + std::to_string(kPresses) +
              " --repeat-delay 0 Left");
    });
    // Pings one after another until the viewer has been idle for half a second after the last
    // key was sent; the slowest answer is what counts.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto slowest = Clock::duration::zero();
    int pings = 0;
    long stamp = 1;
    long lastTicks = CpuTicks(viewer.Pid());
    Clock::time_point lastBusy = Clock::now();
    bool flooded = false;
    while (Clock::now() - start < std::chrono::seconds(60)) {
        const Clock::time_point sent = Clock::now();
        pinger.Send(stamp);
        const bool answered = pinger.Answered(stamp, std::chrono::seconds(5));
        slowest = std::max(slowest, Clock::now() - sent);
        ++pings;
        ++stamp;
        if (!answered) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!flooded && flood.joinable()) {
            flood.join();
            flooded = true;
            lastBusy = Clock::now();
        }
        const long ticks = CpuTicks(viewer.Pid());
        if (ticks != lastTicks) {
            lastTicks = ticks;
            lastBusy = Clock::now();
        } else if (flooded && Clock::now() - lastBusy > std::chrono::milliseconds(500)) {
            break;
        }
    }
    if (flood.joinable()) flood.join();
    const double busySeconds = std::chrono::duration<double>(lastBusy - start).count();
    const double slowestSeconds = std::chrono::duration<double>(slowest).count();
    std::printf("%d pings over %.1f s of work; the slowest answer took %.3f s\n", pings,
                busySeconds, slowestSeconds);
    EXPECT_LT(slowestSeconds, 1.0) << "a ping went unanswered for a second or more";
    EXPECT_GE(pings, 5) << "too few pings to judge";

    ASSERT_TRUE(
        WaitForTurnedPicture(main, folder.File("screen.ppm"), model, 0.03 * kPresses, seen, 4));
    EXPECT_EQ(seen.wrong, "") << "the picture after every turn";
    EXPECT_GT(seen.inside, 1000);
    int status = -1;
    EXPECT_TRUE(QuitFromMenu(driver, viewer, &status)) << "status " << status;
    XCloseDisplay(display);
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
    Driver driver(main);
    driver.Do(overPicture);
    const std::string arrow =
        WaitForCursor(display, [](const std::string& s) { return !s.empty(); });
    ASSERT_FALSE(arrow.empty());

    ASSERT_FALSE(TypePathIntoFileDialog(driver, scenePath).empty());
    driver.Do(overPicture);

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
    ConfirmFileDialog(driver, [&] { return stopped.load(); });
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
