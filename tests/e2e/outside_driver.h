// Driving the built viewer from outside, as a user's desktop does: its process, shell commands
// (xdotool, screenshots), the screenshot's pixels and the picture's triangle on them. Shared by
// the tests on a real X server and on a real Wayland compositor.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace outside {

// Runs a shell command and gives its standard output; ok is false when it failed.
std::string Shell(const std::string& command, bool* ok = nullptr);

// xdotool with these arguments. It returns once the X server has taken what it sent (xdotool
// ends its connection with a round trip), so the events are queued for their windows in order;
// that the viewer has handled them is for the caller to wait for.
void Xdotool(const std::string& arguments);

// A screenshot in binary PPM, 8 bits a channel.
struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path);
    unsigned Pixel(int x, int y) const;
};

// Signed distance from the edges of a triangle, positive inside.
double DepthInside(const double (&x)[3], const double (&y)[3], double px, double py);

// The viewer, started with the test's environment and these variables set over it, its address
// space capped where asked; a failed check leaves it running, and it must not outlive the test.
class ViewerProcess {
public:
    explicit ViewerProcess(const std::vector<std::pair<std::string, std::string>>& variables = {},
                           rlim_t addressSpace = RLIM_INFINITY);
    ~ViewerProcess();
    ViewerProcess(const ViewerProcess&) = delete;
    ViewerProcess& operator=(const ViewerProcess&) = delete;

    pid_t Pid() const { return pid_; }
    // Waits up to ten seconds for the viewer to end; true when it ended with code 0.
    bool EndsWithCodeZero(int* status);

private:
    pid_t pid_ = 0;
};

// What the viewer's client area shows after `leftPresses` presses of Left turned the picture
// of one triangle, judged on the screenshot of the whole screen with the client area's
// top-left corner at (left, top) and `width` x `height` of it on the screen; pixels in `hidden` (x0, y0, x1, y1:
// another window over it) are not judged.
struct PictureLook {
    int inside = 0, outside = 0, uncovered = 0;
    std::string wrong;  // the first pixel of the wrong colour, empty when none
};
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};
extern const double kTriangle[3][2];
// The scene file of that one triangle.
std::string TriangleScene();
PictureLook LookAtPicture(const Screenshot& screen, int left, int top, int width, int height,
                          int leftPresses, const Rect& hidden = {});
// The same for the picture of `model`, a triangle of (x, y) corners, turned by `angle` radians.
PictureLook LookAtPicture(const Screenshot& screen, int left, int top, int width, int height,
                          const double (&model)[3][2], double angle, const Rect& hidden = {});

// HOME and the XDG configuration, cache, data and state folders, all inside `home`: a session
// started with them shows whether the viewer writes anything there.
std::vector<std::pair<std::string, std::string>> HomeVariables(const std::string& home);

// Whether a folder holds nothing at all; `found` names the first thing in it.
bool FolderIsEmpty(const std::string& path, std::string* found);

}  // namespace outside
