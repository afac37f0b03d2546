// A display for the window system's own tests: it records what the window system asks of it
// and lets a test decide what the user does while the loop polls or waits.
#pragma once

#include "platform/core/window_system.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

struct PaintRecord {
    HWND hwnd;
    Region clip;
    std::vector<COLORREF> fills;
    struct Shape {
        std::vector<POINT> points;
        PenStyle pen;
        COLORREF brush;
    };
    std::vector<Shape> polygons;
};

// Calls leave their trace in public members for a test to read afterwards. The hooks run
// synchronously inside the call that triggers them, so a test can post messages or change windows
// at exactly that moment.
class FakeBackend : public WindowBackend {
public:
    std::function<void()> onPoll;
    std::function<void()> onWait;
    std::function<void()> duringModal;  // what happens while a message box is open
    std::vector<std::string> log;
    std::deque<PaintRecord> paints;  // stable references for the surfaces
    std::map<HWND, bool> shown;
    HWND focus = nullptr;
    int modalSchedules = 0;
    std::vector<MSG> controlMessages;

    bool CreateTopLevel(const TopLevelSpec& spec, int* w, int* h) override {
        *w = spec.width - 16;
        *h = spec.height - 39;
        return true;
    }
    bool CreateDialog(HWND, HWND, const resources::DialogTemplate&) override {
        log.push_back("create dialog");
        return true;
    }
    bool CreateControl(HWND, HWND, const resources::DialogControl&) override { return true; }
    void Show(HWND hwnd, bool visible) override {
        shown[hwnd] = visible;
        log.push_back(visible ? "show" : "hide");
    }
    void Destroy(HWND hwnd) override {
        destroyed.push_back(hwnd);
        // Keeps FocusedControl from returning a handle that has been destroyed.
        if (focus == hwnd) focus = nullptr;
    }
    std::vector<HWND> destroyed;

    std::unique_ptr<PaintSurface> BeginSurface(HWND hwnd, const Region& clip) override;
    void Present(HWND, const RECT&) override {}

    void PollEvents() override {
        if (onPoll) onPoll();
    }
    void WaitForEvents() override {
        ++waits;
        if (onWait) {
            onWait();
        } else {
            ADD_FAILURE() << "the message loop would block here";
            // With no hook there is nothing to wake the loop, so besides failing the test this
            // posts a quit, which lets the loop end and the test finish.
            System().PostQuit(-1);
        }
    }
    int waits = 0;
    // Only counted: a test that expects the dispatch to happen has to carry it out itself, for
    // example from duringModal.
    void ScheduleModalDispatch() override { ++modalSchedules; }

    HWND FocusedControl(HWND) override { return focus; }
    void Focus(HWND control) override { focus = control; }
    LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) override {
        controlMessages.push_back(MSG{control, message, wParam, lParam, 0, {0, 0}});
        return 0;
    }

    void ShowWaitCursor(bool waiting) override {
        log.push_back(waiting ? "wait cursor" : "own cursors");
    }
    int ScreenWidth() override { return 1280; }
    int ScreenHeight() override { return 1024; }

    // Returns IDOK whatever the box's type, once duringModal has run; without that hook the box
    // closes at once.
    int MessageBox(HWND, LPCSTR, LPCSTR, UINT) override {
        if (duringModal) duringModal();
        return IDOK;
    }
    BOOL OpenFileName(OPENFILENAMEA*) override { return FALSE; }
};

class RecordingSurface : public PaintSurface {
public:
    explicit RecordingSurface(PaintRecord& record) : record_(record) {}
    void Fill(COLORREF color) override { record_.fills.push_back(color); }
    void Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) override {
        // Copies the points, so the record stays valid after the caller's array is gone.
        record_.polygons.push_back({std::vector<POINT>(points, points + count), pen, brush});
    }

private:
    // Belongs to the backend's paints, so a surface must not be used after its record is removed
    // or the backend is destroyed.
    PaintRecord& record_;
};

inline std::unique_ptr<PaintSurface> FakeBackend::BeginSurface(HWND hwnd, const Region& clip) {
    // Appending to a deque leaves references to its elements valid, so a surface begun earlier
    // goes on writing to its own record; a vector could move the records as it grew.
    paints.push_back(PaintRecord{hwnd, clip, {}, {}});
    return std::make_unique<RecordingSurface>(paints.back());
}

// Installs a fresh window system over a FakeBackend for one test.
class FakeSystemTest : public ::testing::Test {
protected:
    FakeSystemTest() : system_(backend_) { previous_ = InstallWindowSystem(&system_); }
    // Runs before the members are destroyed, so the previous system is back in place before
    // system_ goes away.
    ~FakeSystemTest() override { InstallWindowSystem(previous_); }

    // Declared before system_, which is constructed from it; members are destroyed in reverse
    // order, so the backend also outlives the system.
    FakeBackend backend_;
    WindowSystem system_;

private:
    WindowSystem* previous_;
};

}  // namespace platform::testing
