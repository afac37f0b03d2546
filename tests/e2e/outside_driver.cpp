/*
 * Runs the viewer as a child process, works it through shell commands and judges its picture from
 * the pixels of a screenshot. ViewerProcess holds the child's pid, where 0 stands for a failed
 * start or an exit already collected, and its destructor kills a child that is left. LookAtPicture
 * turns a model triangle by the expected angle, samples a loaded Screenshot and uses DepthInside
 * to sort the samples into inside, outside and too close to an edge to judge. A Screenshot has to
 * be loaded successfully before its pixels are read.
 */
#include "tests/e2e/outside_driver.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace outside {

// Reads until the command closes its output, so the call blocks for as long as the command runs.
// pclose then waits for it and gives its status, where 0 means an exit with code zero. If popen
// fails, the status is -1 and the output empty.
std::string Shell(const std::string& command, bool* ok) {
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

void Xdotool(const std::string& arguments) {
    bool ok = false;
    Shell("xdotool " + arguments, &ok);
    EXPECT_TRUE(ok) << "xdotool " << arguments;
}

bool Screenshot::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Skips the single whitespace byte that ends the PPM header. Without it, every colour byte
    // would be shifted by one.
    in.get();
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    // good() is false after a short read, so a truncated image is refused.
    return magic == "P6" && maxValue == 255 && in.good();
}

// Packs the colour as 0xRRGGBB, so the bytes 0, 255, 0 give 0x00FF00. The point has to lie within
// the image, as the index is not checked.
unsigned Screenshot::Pixel(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2];
}

// For each edge, the cross product divided by the edge's length is the distance from its line. The
// sign of `side`, taken from the third corner, makes inside positive for either winding. The
// smallest of the three is returned: for corners (0,0), (4,0), (0,4) and the point (1,1) the
// distances are 1, 1.41 and 1, so the depth is 1. The corners must be distinct, since the length
// is a divisor.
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

ViewerProcess::ViewerProcess(const std::vector<std::pair<std::string, std::string>>& variables,
                             rlim_t addressSpace) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : variables) {
            // Comparing with the "=" included keeps a variable such as HOMEPAGE when only HOME is
            // replaced.
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        }
        if (!replaced) environment.push_back(entry);
    }
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    // The pointers are taken once `environment` is complete, because a later push_back could move
    // the strings they point into.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(VELTRANO_VIEWER), nullptr};
    if (addressSpace == RLIM_INFINITY) {
        if (posix_spawn(&pid_, VELTRANO_VIEWER, nullptr, nullptr, argv, envp.data()) != 0) pid_ = 0;
        return;
    }
    // The cap is set in the child between fork and exec, where only async-signal-safe calls run.
    pid_ = fork();
    if (pid_ == 0) {
        const rlimit cap{addressSpace, addressSpace};
        if (setrlimit(RLIMIT_AS, &cap) == 0) execve(VELTRANO_VIEWER, argv, envp.data());
        // _exit skips the exit handlers and buffers copied from the test process. The code 127
        // reaches EndsWithCodeZero as an exit other than zero.
        _exit(127);
    }
    if (pid_ < 0) pid_ = 0;
}

ViewerProcess::~ViewerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGCONT);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ViewerProcess::EndsWithCodeZero(int* status) {
    *status = -1;
    // A hundred looks, 100 ms apart. While the child runs, waitpid leaves the status at -1, which
    // does not read as an exit, so a timeout gives false.
    for (int i = 0; i < 100 && waitpid(pid_, status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The exit has been collected and the system may reuse the pid, so it is cleared before the
    // destructor could signal it.
    if (WIFEXITED(*status)) {
        pid_ = 0;
    }
    return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

// One large triangle; the start point makes the drift a thousandth of a pixel a repaint.
const double kTriangle[3][2] = {{20, 10}, {380, 60}, {90, 330}};

// The corners repeat those of kTriangle, with z = 0, and both have to change together.
std::string TriangleScene() {
    return "[at_first] 1000 1000 1000\n[triangles]\n20 10 0  380 60 0  90 330 0\n";
}

PictureLook LookAtPicture(const Screenshot& screen, int left, int top, int width, int height,
                          int leftPresses, const Rect& hidden) {
    // Each Left press turns the picture counter-clockwise by 0.03 rad.
    return LookAtPicture(screen, left, top, width, height, kTriangle, 0.03 * leftPresses, hidden);
}

PictureLook LookAtPicture(const Screenshot& screen, int left, int top, int width, int height,
                          const double (&model)[3][2], double angle, const Rect& hidden) {
    // The picture turns about the origin, which sits at a quarter of the screen's width and
    // height in the client area.
    const int originX = screen.width / 4, originY = screen.height / 4;
    PictureLook seen;
    double x[3], y[3], before[2][3];
    // The turned corners are cut to whole pixels before the origin is added. One Left press takes
    // (380, 60) to (381.63, 48.57), which becomes (381, 48). `before` keeps the corners unturned.
    for (int k = 0; k < 3; ++k) {
        const double mx = model[k][0], my = model[k][1];
        x[k] = left + originX + std::trunc(std::cos(angle) * mx + std::sin(angle) * my);
        y[k] = top + originY + std::trunc(-std::sin(angle) * mx + std::cos(angle) * my);
        before[0][k] = left + originX + mx;
        before[1][k] = top + originY + my;
    }
    // Every second pixel in each direction is sampled, and only the part of the area that lies on
    // the screen.
    for (int py = top; py < std::min(screen.height, top + height); py += 2) {
        for (int px = left; px < std::min(screen.width, left + width); px += 2) {
            if (hidden.Contains(px, py)) continue;
            const double depth = DepthInside(x, y, px, py);
            const unsigned pixel = screen.Pixel(px, py);
            const std::string at = std::to_string(px) + "," + std::to_string(py);
            // Samples less than 4 pixels from an edge are left out, so rounding and the outline do
            // not matter.
            if (depth >= 4) {
                ++seen.inside;
                if (pixel != 0x00FF00u && seen.wrong.empty()) seen.wrong = "inside at " + at;
            } else if (depth <= -4) {
                ++seen.outside;
                if (pixel != 0xFFFFFFu && seen.wrong.empty()) seen.wrong = "outside at " + at;
                // Counts background samples that lay well inside the unturned triangle. They show
                // that the old picture was erased; with an angle of 0 there are none.
                seen.uncovered += DepthInside(before[0], before[1], px, py) >= 4;
            }
        }
    }
    return seen;
}

std::vector<std::pair<std::string, std::string>> HomeVariables(const std::string& home) {
    return {{"HOME", home},
            {"XDG_CONFIG_HOME", home + "/config"},
            {"XDG_CACHE_HOME", home + "/cache"},
            {"XDG_DATA_HOME", home + "/data"},
            {"XDG_STATE_HOME", home + "/state"}};
}

bool FolderIsEmpty(const std::string& path, std::string* found) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
        *found = entry.path().string();
        return false;
    }
    // A folder that cannot be opened gives no entries but sets `error`, so it does not pass for an
    // empty one; `found` is then left as it was.
    return !error;
}

}  // namespace outside
