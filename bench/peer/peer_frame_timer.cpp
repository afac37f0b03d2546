// Times another viewer on an X display, for the peer benchmark (peer_bench.sh): starts its
// command, waits for the first frame in its window that shows the mesh, then turns the camera
// with the left mouse button a few pixels at a time and times the frame each step brings.
// Frames are seen through the X server's damage reports on the screen, so nothing polls while
// the peer works; at each report the window's picture is read once and kept, a pixel in four
// each way. The peer has shown the mesh once it has drawn nothing for half a second and used no
// processor time meanwhile: it has loaded the file and drawn it. Its first frame with the mesh
// is the first one kept that looks like (differs in under 2 % of the pixels kept from) the
// picture it then shows. A turn's frame is the first one after the pointer moved whose picture
// differs from the one before in any pixel kept.
//   peer_frame_timer --turns 5 -- fstl scene.stl
// Prints, from the process's start: its window's first frame and its first frame with the
// mesh, then the median frame after a turn (all in ms) and the process's resident peak (MB).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSampleStep = 4;  // pixels between the pixels kept, each way

double MsSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using Picture = std::vector<std::uint32_t>;  // 0xRRGGBB, every kSampleStep-th pixel each way

struct Frame {
    Clock::time_point at;
    Picture picture;
};

// The share of pixels that differ by more than a little in any channel.
double ChangedShare(const Picture& a, const Picture& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d =
                static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff);
            if (d > 24 || d < -24) {
                ++changed;
                break;
            }
        }
    }
    return static_cast<double>(changed) / static_cast<double>(a.size());
}

bool Fail(const char* what) {
    std::fprintf(stderr, "peer_frame_timer: %s\n", what);
    return false;
}

// The processor time the process has used so far, in clock ticks, or -1 once it has gone.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t name = stat.rfind(')');  // the command's name may hold spaces
    if (name == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::size_t at = name + 2;
    while (at < stat.size() && fields.size() < 13) {
        const std::size_t space = stat.find(' ', at);
        fields.push_back(stat.substr(at, space - at));
        at = space == std::string::npos ? stat.size() : space + 1;
    }
    // After the name: state, then utime and stime are the 12th and 13th fields.
    return fields.size() < 13 ? -1 : std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
}

class PeerWatch {
public:
    bool Open() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return Fail("cannot open the X display");
        fcntl(ConnectionNumber(display_), F_SETFD, FD_CLOEXEC);
        int error = 0, major = 0, minor = 0, opcode = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            return Fail("the X server has no Damage extension");
        }
        if (!XTestQueryExtension(display_, &opcode, &error, &major, &minor)) {
            return Fail("the X server has no XTEST extension");
        }
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
        XSync(display_, False);
        return true;
    }

    bool Start(char** command) {
        start_ = Clock::now();
        child_ = fork();
        if (child_ < 0) return Fail("cannot fork");
        if (child_ == 0) {
            execvp(command[0], command);
            std::perror(command[0]);
            _exit(127);
        }
        return true;
    }

    // The next frame drawn anywhere on the screen once the peer's window is mapped, with the
    // time its damage was reported; false at the deadline or when the peer has gone.
    bool NextFrame(Clock::time_point deadline, Frame& frame) {
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == MapNotify) NoteMapped(event.xmap.window);
                if (event.type == ConfigureNotify && event.xconfigure.window == window_) {
                    NoteMoved(event.xconfigure);
                }
                if (event.type == damageEvent_ + XDamageNotify) {
                    const Clock::time_point at = Clock::now();
                    XDamageSubtract(display_, damage_, None, None);
                    if (window_ != None) {
                        frame.at = at;
                        frame.picture = Grab();
                        return true;
                    }
                }
            }
            if (Gone()) return Fail("the peer exited");
            const double left = MsSince(Clock::now(), deadline);
            if (left <= 0) return false;
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(std::min(left, 50.0)) + 1);
        }
    }

    // Waits until the peer has drawn nothing and used no processor time for `quietMs`,
    // keeping the frames it draws meanwhile.
    bool Settle(int quietMs, Clock::time_point deadline, std::vector<Frame>& frames) {
        long ticks = CpuTicks(child_);
        while (Clock::now() < deadline) {
            Frame frame;
            if (NextFrame(std::min(deadline, Clock::now() + std::chrono::milliseconds(quietMs)),
                          frame)) {
                frames.push_back(std::move(frame));
                ticks = CpuTicks(child_);
                continue;
            }
            if (child_ == 0) return false;
            const long now = CpuTicks(child_);
            // A tick or two is the event loop's own waking.
            if (now >= 0 && now - ticks <= 2) return true;
            ticks = now;
        }
        return Fail("the peer kept working");
    }

    void Press(bool down) {
        XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
        XFlush(display_);
    }

    void MovePointer(int dx) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x_ + width_ / 2 + dx,
                             y_ + height_ / 2, CurrentTime);
        XFlush(display_);
    }

    Picture Grab() {
        Picture picture;
        XImage* image = XGetImage(display_, root_, x_, y_, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_), AllPlanes, ZPixmap);
        if (image == nullptr) return picture;
        for (int y = 0; y < height_; y += kSampleStep) {
            for (int x = 0; x < width_; x += kSampleStep) {
                picture.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xffffff));
            }
        }
        XDestroyImage(image);
        return picture;
    }

    // Ends the peer; its resident peak in MB.
    double Stop() {
        if (child_ <= 0) return 0;
        kill(child_, SIGTERM);
        int status = 0;
        rusage usage{};
        wait4(child_, &status, 0, &usage);
        child_ = 0;
        return static_cast<double>(usage.ru_maxrss) / 1024;
    }

    ~PeerWatch() {
        Stop();
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    Clock::time_point Started() const { return start_; }

private:
    bool Gone() {
        if (child_ > 0 && waitpid(child_, nullptr, WNOHANG) == child_) child_ = 0;
        return child_ == 0;
    }

    // The peer's window is the first large one mapped on the screen (no window manager runs).
    void NoteMapped(Window window) {
        XWindowAttributes attributes;
        if (window_ != None || !XGetWindowAttributes(display_, window, &attributes)) return;
        if (attributes.width < 100 || attributes.height < 100) return;
        window_ = window;
        x_ = attributes.x;
        y_ = attributes.y;
        width_ = attributes.width;
        height_ = attributes.height;
    }

    void NoteMoved(const XConfigureEvent& configure) {
        x_ = configure.x;
        y_ = configure.y;
        width_ = configure.width;
        height_ = configure.height;
    }

    Display* display_ = nullptr;
    Window root_ = None;
    Damage damage_ = None;
    int damageEvent_ = 0;
    pid_t child_ = 0;
    Clock::time_point start_;
    Window window_ = None;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int TimeFrames(PeerWatch& watch, int turns, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<Frame> frames(1);
    if (!watch.NextFrame(deadline, frames[0]) || !watch.Settle(500, deadline, frames)) return 1;
    const Picture& shown = frames.back().picture;
    std::size_t first = 0;
    while (ChangedShare(frames[first].picture, shown) >= 0.02) ++first;
    const double windowMs = MsSince(watch.Started(), frames.front().at);
    const double meshMs = MsSince(watch.Started(), frames[first].at);

    std::vector<double> turnMs;
    std::vector<Frame> ignored;
    watch.MovePointer(0);
    watch.Press(true);
    if (!watch.Settle(300, deadline, ignored)) return 1;
    Picture before = shown;
    if (!ignored.empty()) before = ignored.back().picture;
    for (int i = 1; i <= turns; ++i) {
        const Clock::time_point moved = Clock::now();
        watch.MovePointer(i * 5);
        Frame frame;
        do {
            if (!watch.NextFrame(deadline, frame)) return 1;
        } while (ChangedShare(frame.picture, before) == 0);
        turnMs.push_back(MsSince(moved, frame.at));
        ignored.clear();
        if (!watch.Settle(200, deadline, ignored)) return 1;
        before = ignored.empty() ? frame.picture : ignored.back().picture;
    }
    watch.Press(false);
    const double peakMb = watch.Stop();
    std::printf("%.1f %.1f %.1f %.0f\n", windowMs, meshMs, Median(turnMs), peakMb);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int turns = 5;
    int first = 1;
    if (argc > 3 && std::strcmp(argv[1], "--turns") == 0) {
        turns = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc || turns < 1) {
        std::fprintf(stderr, "usage: %s [--turns N] -- command [arguments]\n", argv[0]);
        return 2;
    }
    PeerWatch watch;
    if (!watch.Open() || !watch.Start(argv + first + 1)) return 1;
    return TimeFrames(watch, turns, 600000);
}
