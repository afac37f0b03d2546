// The window system's semantics over a fake display: message order, painting, drawing
// objects, destruction, dialogs and their keyboard, modal loops.
#include <windows.h>
#include <commctrl.h>

#include "platform/core/dialog_manager.h"
#include "platform/core/key_message.h"
#include "tests/platform/fake_backend.h"
#include "tests/platform/region_probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace platform::testing {
namespace {

// Drives the window system through the calls an application makes, then checks which messages it
// delivered and what reached the fake display. The window and dialog procedures append each
// message to g_received before acting on it, so a test can compare order and parameters
// afterwards, while g_handler replaces the default behaviour of the ordinary windows. Hooks on
// backend_ inject input at the moment the message loop polls, waits or sits in a modal call. The
// recording and the handler are globals that outlive a test, so the fixture resets them.
struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received> g_received;
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> g_handler;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recording comes before handling, so a message sent from inside a handler lands after its
    // cause: WM_CLOSE is listed before the WM_DESTROY it leads to.
    g_received.push_back({hwnd, message, wParam, lParam});
    if (g_handler) return g_handler(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_received.push_back({hwnd, message, wParam, lParam});
    // TRUE lets the dialog manager place the focus itself; FALSE for the rest leaves those
    // messages to default dialog handling.
    if (message == WM_INITDIALOG) return TRUE;
    return FALSE;
}

LRESULT ValidateOnPaint(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    // BeginPaint is what makes the window valid. A handler that skipped it would be asked to paint
    // again and again.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

std::vector<UINT> MessagesTo(HWND hwnd) {
    std::vector<UINT> out;
    for (const Received& r : g_received)
        if (r.hwnd == hwnd) out.push_back(r.message);
    return out;
}

class WindowSystemTest : public FakeSystemTest {
protected:
    WindowSystemTest() {
        // Cleared before any window exists, so a test sees only messages from its own windows.
        g_received.clear();
        g_handler = nullptr;
        WNDCLASSA wc{};
        // These styles make a resize invalidate the whole client area; the resize test compares
        // this class with one that lacks them.
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = RecordingProc;
        // The white brush is what the paint tests expect to find as the single erasing fill.
        wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
        wc.lpszClassName = "Animation";
        EXPECT_NE(RegisterClassA(&wc), 0);
    }
    // Runs before the base fixture's destructor, so a message sent during that teardown no longer
    // reaches the test's handler.
    ~WindowSystemTest() override { g_handler = nullptr; }

    // The outer size of 216 by 139 leaves a client area of 200 by 100, which the area checks count
    // with. The window starts out wholly invalid, so a test that wants a quiet window has to
    // validate it first.
    HWND NewWindow(bool show = true) {
        HWND hwnd = CreateWindowExA(0, "Animation", "Veltrano", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                    CW_USEDEFAULT, 216, 139, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd, nullptr);
        if (show) ShowWindow(hwnd, SW_SHOWDEFAULT);
        return hwnd;
    }

    // Paints nothing but clears the invalid area; the backend still records it as a paint.
    void Validate(HWND hwnd) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
    }

    // Drops the result of GetMessageA, so WM_QUIT comes back like any other message. With nothing
    // queued and nothing to paint the loop waits, so a test that lets it run dry sets
    // backend_.onWait to post something.
    MSG Next() {
        MSG msg{};
        GetMessageA(&msg, nullptr, 0, 0);
        return msg;
    }
};

TEST_F(WindowSystemTest, PostedMessagesComeFirstThenQuitThenPaintsThenTheLoopWaits) {
    HWND hwnd = NewWindow();  // invalid from its creation on
    system_.Post(hwnd, WM_COMMAND, 105, 0);
    system_.Post(hwnd, WM_KEYDOWN, VK_LEFT, 0);
    PostQuitMessage(7);

    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    // The quit message comes before the paint a never-validated window keeps asking for.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 7u);
    // Nothing validates the window, so WM_PAINT is made anew at each call. It is not a queued
    // message that is used up once.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        EXPECT_EQ(msg.hwnd, hwnd);
    }
    // A window that still needs painting keeps the loop from waiting.
    EXPECT_EQ(backend_.waits, 0);

    Validate(hwnd);
    // Only now, with the window valid and the queue empty, does the loop reach its wait; the
    // message posted there ends it.
    backend_.onWait = [&] { system_.Post(hwnd, WM_CLOSE, 0, 0); };
    msg = Next();
    EXPECT_EQ(backend_.waits, 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(WindowSystemTest, InputArrivingWhileAWindowStaysInvalidComesBeforeItsPaint) {
    HWND hwnd = NewWindow();
    // The key arrives during the poll, when the window is already invalid. A loop that settled on
    // the paint before polling would hand out WM_PAINT first.
    backend_.onPoll = [&] {
        system_.Post(hwnd, WM_KEYDOWN, VK_ADD, 0);
        backend_.onPoll = nullptr;
    };
    EXPECT_EQ(Next().message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(Next().message, static_cast<UINT>(WM_PAINT));
}

// A backlog of keys never keeps the display waiting: it is served before each message is handed
// out, and the input it reports meanwhile, a close request among it, queues behind the backlog.
TEST_F(WindowSystemTest, TheDisplayIsServedBetweenQueuedMessagesAndNewInputQueuesBehind) {
    HWND hwnd = NewWindow();
    Validate(hwnd);
    for (WPARAM i = 0; i < 3; ++i) system_.OnKeyDown(hwnd, VK_LEFT, static_cast<LPARAM>(i));
    int polls = 0;
    backend_.onPoll = [&] {
        // Only the second poll reports input. The up key, the close and the down key must come
        // after all three queued left keys, in the order they were reported.
        if (++polls != 2) return;
        system_.OnKeyDown(hwnd, VK_UP, 0);
        system_.OnClose(hwnd);
        system_.OnKeyDown(hwnd, VK_DOWN, 0);
    };
    struct Expected {
        UINT message;
        WPARAM wParam;
    };
    const Expected expected[] = {{WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_LEFT},
                                 {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_UP},
                                 {WM_CLOSE, 0},         {WM_KEYDOWN, VK_DOWN}};
    int pollsBefore = polls;
    for (const Expected& e : expected) {
        const MSG msg = Next();
        EXPECT_EQ(msg.message, e.message);
        if (e.message == WM_KEYDOWN) {
            EXPECT_EQ(msg.wParam, e.wParam);
        }
        // The count has to grow within each call of Next, also when a message was already queued;
        // more than one poll per message is allowed.
        EXPECT_GT(polls, pollsBefore) << "a message handed out with the display not served";
        pollsBefore = polls;
    }
}

TEST_F(WindowSystemTest, HiddenOrValidWindowsGetNoPaint) {
    // Invalid from its creation like any window, but not asked to paint while hidden. The area is
    // kept, which the last part of the test relies on.
    HWND hidden = NewWindow(false);
    HWND shown = NewWindow();
    Validate(shown);
    // Posting the quit from the wait shows that the loop found nothing to do, and gets the test
    // out of it.
    backend_.onWait = [] { PostQuitMessage(0); };
    MSG msg = Next();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(backend_.waits, 1);
    // Shown later, the hidden window's pending paint comes.
    ShowWindow(hidden, SW_SHOW);
    msg = Next();
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(msg.hwnd, hidden);
}

TEST_F(WindowSystemTest, UpdateWindowSendsThePaintAtOnceOnlyWhenInvalid) {
    HWND hwnd = NewWindow();
    g_handler = ValidateOnPaint;
    UpdateWindow(hwnd);
    // The first call ran ValidateOnPaint, so this one finds nothing invalid and sends nothing.
    UpdateWindow(hwnd);
    // Comparing the whole list also shows that creating and showing the window sent nothing to its
    // procedure.
    EXPECT_EQ(MessagesTo(hwnd), std::vector<UINT>{WM_PAINT});
}

struct PaintCase {
    const char* name;
    std::vector<RECT> invalidated;  // empty rect list: the whole client area (NULL)
    BOOL erase;
    // The bounding rectangle of the invalid area, cut to the client area.
    RECT rcPaint;
    // The exact size of the clip, which can be smaller than rcPaint: the two overlapping squares
    // have bounds of 15 by 15, or 225 pixels, but cover only 175.
    long long area;
};

TEST_F(WindowSystemTest, BeginPaintClipsToTheInvalidAreaAndErasesWithTheClassBrush) {
    const PaintCase cases[] = {
        {"whole client area", {}, TRUE, {0, 0, 200, 100}, 200 * 100},
        {"one rectangle, no erase", {{10, 20, 30, 40}}, FALSE, {10, 20, 30, 40}, 20 * 20},
        {"clipped to the client area", {{150, 50, 400, 300}}, TRUE, {150, 50, 200, 100}, 50 * 50},
        {"two overlapping rectangles",
         {{0, 0, 10, 10}, {5, 5, 15, 15}},
         TRUE,
         {0, 0, 15, 15},
         100 + 100 - 25},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = NewWindow();
        // A new window is wholly invalid; without this the rectangles of the case would vanish in
        // that larger area.
        Validate(hwnd);
        // Drops the paint that Validate just caused, so paints[0] below is the one under test.
        backend_.paints.clear();
        if (c.invalidated.empty()) InvalidateRect(hwnd, nullptr, c.erase);
        for (const RECT& r : c.invalidated) InvalidateRect(hwnd, &r, c.erase);

        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(ps.hdc, dc);
        EXPECT_EQ(ps.fErase, FALSE);  // the class brush did it
        EXPECT_EQ(ps.rcPaint.left, c.rcPaint.left);
        EXPECT_EQ(ps.rcPaint.top, c.rcPaint.top);
        EXPECT_EQ(ps.rcPaint.right, c.rcPaint.right);
        EXPECT_EQ(ps.rcPaint.bottom, c.rcPaint.bottom);
        ASSERT_EQ(backend_.paints.size(), 1u);
        EXPECT_EQ(backend_.paints[0].clip.Area(), c.area);
        // One fill for the whole clip, even when two invalidations each asked for erasing.
        EXPECT_EQ(backend_.paints[0].fills,
                  c.erase ? std::vector<COLORREF>{RGB(255, 255, 255)} : std::vector<COLORREF>{});
        EndPaint(hwnd, &ps);

        // Valid afterwards: the next paint has nothing to draw and the loop waits.
        backend_.onWait = [] { PostQuitMessage(0); };
        EXPECT_EQ(Next().message, static_cast<UINT>(WM_QUIT));
        DestroyWindow(hwnd);
    }
}

TEST_F(WindowSystemTest, InvalidationDuringAPaintStaysForTheNextOne) {
    HWND hwnd = NewWindow();
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    // BeginPaint has already taken the old invalid area, so this one belongs to the next paint and
    // EndPaint must not clear it.
    InvalidateRect(hwnd, nullptr, TRUE);
    EndPaint(hwnd, &ps);
    EXPECT_EQ(Next().message, static_cast<UINT>(WM_PAINT));
}

TEST_F(WindowSystemTest, WindowWithoutClassBrushIsToldToEraseItself) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "NoBrush";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND hwnd =
        CreateWindowExA(0, "NoBrush", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    // Nothing could erase the background, so the flag stays set and passes that job to the
    // painting code.
    EXPECT_EQ(ps.fErase, TRUE);
    EndPaint(hwnd, &ps);
}

TEST_F(WindowSystemTest, SelectObjectReturnsWhatItReplacesAndPolygonUsesTheSelection) {
    HWND hwnd = NewWindow();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);

    // The replaced objects are kept so they can be selected back; the pen and brush cannot be
    // deleted while the context holds them.
    HGDIOBJ stockPen = SelectObject(dc, pen);
    HGDIOBJ stockBrush = SelectObject(dc, brush);
    ASSERT_NE(stockPen, nullptr);
    ASSERT_NE(stockBrush, nullptr);
    // Selecting the pen that is already selected reports that same pen as the one replaced.
    EXPECT_EQ(SelectObject(dc, pen), pen);
    EXPECT_EQ(SelectObject(nullptr, pen), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
    EXPECT_FALSE(DeleteObject(pen)) << "still selected";

    POINT triangle[3] = {{1, 2}, {30, 4}, {10, 40}};
    EXPECT_TRUE(Polygon(dc, triangle, 3));
    // One point makes no polygon. This call and the next fail without reaching the display, so
    // exactly one polygon is recorded below.
    EXPECT_FALSE(Polygon(dc, triangle, 1));
    EXPECT_FALSE(Polygon(nullptr, triangle, 3));

    EXPECT_EQ(SelectObject(dc, stockPen), pen);
    EXPECT_EQ(SelectObject(dc, stockBrush), brush);
    EndPaint(hwnd, &ps);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "already deleted";
    EXPECT_TRUE(DeleteObject(stockPen)) << "stock objects may be deleted, and stay";
    // The stock pen is still there after DeleteObject reported success, and still black.
    EXPECT_EQ(system_.Gdi().Pen(stockPen)->color, RGB(0, 0, 0));

    ASSERT_EQ(backend_.paints.size(), 1u);
    ASSERT_EQ(backend_.paints[0].polygons.size(), 1u);
    const auto& shape = backend_.paints[0].polygons[0];
    EXPECT_EQ(shape.points.size(), 3u);
    EXPECT_EQ(shape.points[1].x, 30);
    EXPECT_EQ(shape.pen.width, 3);
    EXPECT_EQ(shape.pen.color, RGB(255, 255, 255));
    EXPECT_EQ(shape.brush, RGB(0, 255, 0));
}

// Polygon draws with what is selected at the time of each call, whatever was selected and
// drawn with before it, in this context or in another one.
TEST_F(WindowSystemTest, EachPolygonUsesTheObjectsSelectedAtItsCall) {
    HWND hwnd = NewWindow();
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(10, 20, 30));
    HPEN wide = CreatePen(PS_SOLID, 7, RGB(200, 0, 100));
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // A second context open at the same time, whose selections must stay apart from those of dc.
    HDC other = system_.Gdi().CreateDc(hwnd, Region(), nullptr);
    const HGDIOBJ stockPen = SelectObject(dc, thin);
    const HGDIOBJ stockBrush = SelectObject(dc, green);
    // The stock pair goes back before anything is drawn, so the first step catches a pen or brush
    // remembered from a selection that was never drawn with.
    SelectObject(dc, stockPen);
    SelectObject(dc, stockBrush);

    // Steps build on each other: an object stays selected until one of its kind replaces it. In
    // the fourth step wide goes into dc, so the pen is 7 wide while the brush is still the green
    // of the step before.
    struct Step {
        HGDIOBJ select;       // selected into dc before the polygon (nullptr: nothing)
        HGDIOBJ selectOther;  // selected into the other context meanwhile
        int penWidth;
        COLORREF pen;
        COLORREF brush;
    };
    const Step steps[] = {
        {nullptr, nullptr, 1, RGB(0, 0, 0), RGB(255, 255, 255)},  // the stock pair
        {thin, nullptr, 1, RGB(10, 20, 30), RGB(255, 255, 255)},
        {green, wide, 1, RGB(10, 20, 30), RGB(0, 255, 0)},
        {wide, blue, 7, RGB(200, 0, 100), RGB(0, 255, 0)},
        {blue, thin, 7, RGB(200, 0, 100), RGB(0, 0, 255)},
        {thin, green, 1, RGB(10, 20, 30), RGB(0, 0, 255)},
        {stockBrush, nullptr, 1, RGB(10, 20, 30), RGB(255, 255, 255)},
    };
    POINT triangle[3] = {{1, 2}, {30, 4}, {10, 40}};
    for (const Step& step : steps) {
        if (step.select) SelectObject(dc, step.select);
        if (step.selectOther) {
            // The other context is changed and drawn with between the selection in dc and the
            // polygon in dc, so state kept from the context drawn with last would show up as wrong
            // colours.
            SelectObject(other, step.selectOther);
            EXPECT_TRUE(Polygon(other, triangle, 3));
        }
        EXPECT_TRUE(Polygon(dc, triangle, 3));
    }
    SelectObject(dc, stockPen);
    SelectObject(dc, stockBrush);
    // Must come before the deletions below: this context still holds thin and green, and a
    // selected object cannot be deleted.
    system_.Gdi().ReleaseDc(other);
    EndPaint(hwnd, &ps);

    ASSERT_EQ(backend_.paints.size(), 1u);
    // One polygon per step: the four drawn into the other context do not appear in this paint.
    ASSERT_EQ(backend_.paints[0].polygons.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const auto& shape = backend_.paints[0].polygons[i];
        EXPECT_EQ(shape.pen.width, steps[i].penWidth) << "step " << i;
        EXPECT_EQ(shape.pen.color, steps[i].pen) << "step " << i;
        EXPECT_EQ(shape.brush, steps[i].brush) << "step " << i;
    }
    for (HGDIOBJ object : {HGDIOBJ(thin), HGDIOBJ(wide), HGDIOBJ(green), HGDIOBJ(blue)})
        EXPECT_TRUE(DeleteObject(object));
}

// A context that has ended is gone for every call, even the one just drawn with; the next
// paint's context starts again with the stock pen and brush.
TEST_F(WindowSystemTest, AnEndedPaintsContextDrawsNothingAndTheNextStartsWithStockObjects) {
    HWND hwnd = NewWindow();
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    POINT triangle[3] = {{1, 2}, {30, 4}, {10, 40}};
    PAINTSTRUCT ps;
    HDC ended = BeginPaint(hwnd, &ps);
    SelectObject(ended, pen);
    SelectObject(ended, brush);
    EXPECT_TRUE(Polygon(ended, triangle, 3));
    EndPaint(hwnd, &ps);
    // The context was the last one drawn with, so this also catches a lookup remembered from the
    // successful call above.
    EXPECT_FALSE(Polygon(ended, triangle, 3));
    EXPECT_EQ(SelectObject(ended, pen), nullptr);
    EXPECT_TRUE(DeleteObject(pen)) << "an ended context holds nothing selected";
    EXPECT_TRUE(DeleteObject(brush));

    InvalidateRect(hwnd, nullptr, FALSE);
    HDC next = BeginPaint(hwnd, &ps);
    EXPECT_TRUE(Polygon(next, triangle, 3));
    // The old handle stays dead while a new context is open, so the new paint did not get the same
    // handle back.
    EXPECT_FALSE(Polygon(ended, triangle, 3));
    EndPaint(hwnd, &ps);

    ASSERT_EQ(backend_.paints.size(), 2u);
    ASSERT_EQ(backend_.paints[1].polygons.size(), 1u);
    const auto& shape = backend_.paints[1].polygons[0];
    // The stock pen is one pixel wide and black and the stock brush white; the pen and brush of
    // the ended paint left no trace.
    EXPECT_EQ(shape.pen.width, 1);
    EXPECT_EQ(shape.pen.color, RGB(0, 0, 0));
    EXPECT_EQ(shape.brush, RGB(255, 255, 255));
}

TEST_F(WindowSystemTest, PensNarrowerThanOnePixelAreOnePixelAndOnlySolidPensExist) {
    EXPECT_EQ(system_.Gdi().Pen(CreatePen(PS_SOLID, 0, 0))->width, 1);
    EXPECT_EQ(CreatePen(1, 3, 0), nullptr);
}

TEST_F(WindowSystemTest, RegisterClassRejectsDuplicatesAndIncompleteRecords) {
    struct Case {
        const char* name;
        const char* className;
        WNDPROC proc;
    };
    // Each record breaks one rule. The first collides with the class the fixture registered,
    // because class names are compared without regard to case.
    const Case cases[] = {
        {"duplicate, other case", "ANIMATION", RecordingProc},
        {"no procedure", "Other", nullptr},
        {"no name", nullptr, RecordingProc},
        {"empty name", "", RecordingProc},
    };
    for (const Case& c : cases) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = c.proc;
        wc.lpszClassName = c.className;
        EXPECT_EQ(RegisterClassA(&wc), 0) << c.name;
    }
    EXPECT_EQ(RegisterClassA(nullptr), 0);
}

TEST_F(WindowSystemTest, CreateWindowFailsForUnknownClassesAndChildWindows) {
    EXPECT_EQ(
        CreateWindowExA(0, "Unknown", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    HWND parent = NewWindow();
    // The class is known and the parent valid, so WS_CHILD alone is what makes this fail.
    EXPECT_EQ(CreateWindowExA(0, "Animation", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr,
                              nullptr),
              nullptr);
}

TEST_F(WindowSystemTest, CloseLeadsToDestroyAndTheHandleIsDeadAfterwards) {
    HWND hwnd = NewWindow();
    system_.Post(hwnd, WM_CLOSE, 0, 0);
    MSG msg = Next();
    // No handler is set, so WM_CLOSE goes to DefWindowProcA, which destroys the window and so
    // sends WM_DESTROY.
    DispatchMessageA(&msg);
    EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_EQ(backend_.destroyed, std::vector<HWND>{hwnd});
    EXPECT_FALSE(DestroyWindow(hwnd));
    EXPECT_EQ(SendMessageA(hwnd, WM_PAINT, 0, 0), 0);
    EXPECT_FALSE(InvalidateRect(hwnd, nullptr, TRUE));
}

TEST_F(WindowSystemTest, MessagesPostedToADestroyedWindowAreDropped) {
    HWND hwnd = NewWindow();
    Validate(hwnd);
    system_.Post(hwnd, WM_KEYDOWN, VK_UP, 0);
    DestroyWindow(hwnd);
    // Had the key survived its window, Next would return it before the loop ever got here to wait.
    backend_.onWait = [] { PostQuitMessage(3); };
    EXPECT_EQ(Next().message, static_cast<UINT>(WM_QUIT));
}

TEST_F(WindowSystemTest, DestroyingAWindowDestroysItsDialogFirstAndThenTheDialogsControls) {
    // The dialog holds a list view, and creating it fails until the common controls are
    // registered.
    InitCommonControls();
    HWND main = NewWindow();
    HWND dialog = CreateDialogParamA(nullptr, "Students", main, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 1004);
    ASSERT_NE(list, nullptr);
    // Removes the WM_INITDIALOG recorded during creation, so the list starts with the destruction.
    g_received.clear();
    // A WM_DESTROY handler that destroys its window again must be harmless.
    g_handler = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_DESTROY) {
            // The window is already being destroyed, so the nested call must refuse and not send a
            // second WM_DESTROY.
            EXPECT_FALSE(DestroyWindow(hwnd));
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };

    EXPECT_TRUE(DestroyWindow(main));
    ASSERT_GE(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].hwnd, dialog);
    EXPECT_EQ(g_received[0].message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(g_received[1].hwnd, main);
    EXPECT_EQ(g_received[1].message, static_cast<UINT>(WM_DESTROY));
    // Only the dialog and the main window are destroyed as windows of the display; the controls
    // learn of it through messages.
    ASSERT_EQ(backend_.destroyed.size(), 2u);
    EXPECT_EQ(backend_.destroyed[0], dialog);
    EXPECT_EQ(backend_.controlMessages.size(), 9u) << "each control's WM_DESTROY";
    EXPECT_EQ(GetDlgItem(dialog, 1004), nullptr);
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, 0), 0);
}

TEST_F(WindowSystemTest, DialogGetsInitDialogWithItsParameterBeforeItIsShown) {
    InitCommonControls();
    HWND main = NewWindow();
    backend_.log.clear();
    // A lambda converts to a plain DLGPROC only without captures, so it reaches the log and hands
    // back the list's handle through statics.
    static std::vector<std::string>* log = nullptr;
    static HWND listAtInit = nullptr;
    log = &backend_.log;
    DLGPROC proc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message != WM_INITDIALOG) return FALSE;
        // Looked up during WM_INITDIALOG, which proves that the controls exist before the dialog
        // procedure first runs.
        listAtInit = GetDlgItem(hwnd, 1004);
        g_received.push_back({hwnd, message, wParam, lParam});
        // Written into the backend's own log, so that its place between creating and showing the
        // dialog can be checked.
        log->push_back("WM_INITDIALOG");
        return TRUE;
    };
    // The template is found although other tests spell it "Students", so names match without
    // regard to case.
    HWND dialog = CreateDialogParamA(nullptr, "students", main, proc, 1234);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].lParam, 1234);
    // wParam names the control about to get the focus, here the first tab stop.
    EXPECT_EQ(g_received[0].wParam, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 9)));
    EXPECT_NE(listAtInit, nullptr);
    EXPECT_EQ(listAtInit, GetDlgItem(dialog, 1004));
    EXPECT_EQ(backend_.log, (std::vector<std::string>{"create dialog", "WM_INITDIALOG", "show"}));
    EXPECT_TRUE(backend_.shown[dialog]);
    EXPECT_EQ(backend_.focus, GetDlgItem(dialog, 9))
        << "TRUE from WM_INITDIALOG focuses the first tab stop";
}

TEST_F(WindowSystemTest, DialogCreationFailsForUnknownTemplatesAndListViewsBeforeCommonControls) {
    HWND main = NewWindow();
    // The template itself is fine, as the other tests show; it fails here because its list view
    // class is not registered yet.
    EXPECT_EQ(CreateDialogParamA(nullptr, "Students", main, RecordingDialogProc, 0), nullptr);
    InitCommonControls();
    EXPECT_EQ(CreateDialogParamA(nullptr, "Teachers", main, RecordingDialogProc, 0), nullptr);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(101), main, RecordingDialogProc, 0),
              nullptr);
    // No failed creation got as far as calling the dialog procedure.
    EXPECT_TRUE(g_received.empty());
}

// The display is told only when the wait cursor comes or goes, and SetCursor gives the cursor
// it replaces.
TEST_F(WindowSystemTest, SetCursorShowsTheWaitCursorUntilAnotherIsSet) {
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_NE(wait, arrow);
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);

    const std::vector<std::pair<HCURSOR, HCURSOR>> steps = {
        // set     gives back
        {wait, arrow}, {wait, wait}, {arrow, wait}, {arrow, arrow}, {wait, arrow}, {nullptr, wait},
    };
    // The arrow is the cursor at the start. Of the six calls only four reach the display: wait
    // over wait and arrow over arrow change nothing, and null after wait ends the wait cursor just
    // as the arrow does.
    for (const auto& [set, previous] : steps) EXPECT_EQ(SetCursor(set), previous);
    const std::vector<std::string> expected = {"wait cursor", "own cursors", "wait cursor",
                                               "own cursors"};
    EXPECT_EQ(backend_.log, expected);
}

class DialogKeyboardTest : public WindowSystemTest {
protected:
    DialogKeyboardTest() {
        InitCommonControls();
        main_ = NewWindow();
        dialog_ = CreateDialogParamA(nullptr, "Students", main_, RecordingDialogProc, 0);
        // Drops WM_INITDIALOG, so a test sees only what its own keys caused.
        g_received.clear();
    }

    // The shift state travels inside lParam, as part of the message, so a test does not have to
    // set up any keyboard state.
    MSG Key(HWND to, UINT key, bool shift = false) {
        return MSG{to, WM_KEYDOWN, key, MakeKeyLParam(false, false, shift, false), 0, {0, 0}};
    }
    HWND Item(int id) { return GetDlgItem(dialog_, id); }

    // WM_COMMAND messages sent to the dialog, in order; each value holds the control's id and the
    // notification code.
    std::vector<WPARAM> Commands() {
        std::vector<WPARAM> out;
        for (const Received& r : g_received)
            if (r.hwnd == dialog_ && r.message == WM_COMMAND) out.push_back(r.wParam);
        return out;
    }

    HWND main_;
    HWND dialog_;
};

TEST_F(DialogKeyboardTest, TabMovesAmongTheTabStopsInTemplateOrder) {
    struct Case {
        int from;  // 0: nothing focused
        bool shift;
        int to;
    };
    // The ring is 9, 2, 1004, 1005, 1006 and back to 9. With nothing focused, Tab goes to its
    // first entry and Shift+Tab to its last.
    const Case cases[] = {
        {9, false, 2},       {2, false, 1004}, {1004, false, 1005},
        {1005, false, 1006}, {1006, false, 9}, {9, true, 1006},
        {1004, true, 2},     {0, false, 9},    {0, true, 1006},
    };
    for (const Case& c : cases) {
        backend_.focus = c.from ? Item(c.from) : nullptr;
        // With no control focused the key is addressed to the dialog itself.
        MSG msg = Key(backend_.focus ? backend_.focus : dialog_, VK_TAB, c.shift);
        EXPECT_TRUE(IsDialogMessageA(dialog_, &msg));
        EXPECT_EQ(backend_.focus, Item(c.to)) << "from " << c.from << (c.shift ? " back" : "");
    }
}

TEST_F(DialogKeyboardTest, EnterAndEscapeBecomeCommands) {
    backend_.focus = Item(1004);
    MSG enter = Key(Item(1004), VK_RETURN);
    EXPECT_TRUE(IsDialogMessageA(dialog_, &enter));
    backend_.focus = Item(2);
    MSG enterOnQuit = Key(Item(2), VK_RETURN);
    EXPECT_TRUE(IsDialogMessageA(dialog_, &enterOnQuit));
    MSG escape = Key(Item(1004), VK_ESCAPE);
    EXPECT_TRUE(IsDialogMessageA(dialog_, &escape));
    // Enter on the list presses the default button 9, Enter on button 2 presses that button, and
    // Escape sends IDCANCEL. IDCANCEL is 2, so the last two values are equal.
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(9, BN_CLICKED), MAKEWPARAM(2, BN_CLICKED),
                                               MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
    // Escape's command carries the handle of the control whose id is IDCANCEL, as a click on that
    // button would.
    EXPECT_EQ(g_received.back().lParam, reinterpret_cast<LPARAM>(Item(2)));
    EXPECT_TRUE(backend_.controlMessages.empty()) << "the controls never saw those keys";
}

TEST_F(DialogKeyboardTest, OtherMessagesForTheDialogAreDispatchedAndOthersAreLeft) {
    MSG arrow = Key(Item(1004), VK_DOWN);
    // An arrow key is not one the dialog manager turns into a command, so it goes to the list.
    // TRUE tells the caller that the message has been dispatched and must not be dispatched again.
    EXPECT_TRUE(IsDialogMessageA(dialog_, &arrow));
    ASSERT_EQ(backend_.controlMessages.size(), 1u);
    EXPECT_EQ(backend_.controlMessages[0].wParam, static_cast<WPARAM>(VK_DOWN));

    MSG forMain = Key(main_, VK_TAB);
    // Tab for a window outside the dialog is not consumed, and the caller still has to dispatch
    // it.
    EXPECT_FALSE(IsDialogMessageA(dialog_, &forMain));
    EXPECT_FALSE(IsDialogMessageA(main_, &forMain)) << "not a dialog";
    EXPECT_TRUE(MessagesTo(main_).empty());
}

TEST_F(DialogKeyboardTest, WithoutTheDialogManagerTabEnterAndEscapeDoNothing) {
    backend_.focus = Item(9);
    for (UINT key : {VK_TAB, VK_RETURN, VK_ESCAPE}) {
        MSG msg = Key(Item(9), key);
        // Dispatching alone gives these keys no meaning; moving the focus and making commands is
        // the work of IsDialogMessageA, which a message loop has to call first.
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(backend_.focus, Item(9));
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(backend_.controlMessages.empty());
}

TEST_F(DialogKeyboardTest, CloseBoxBecomesCancel) {
    // Queues WM_CLOSE. RecordingDialogProc answers FALSE, so default dialog handling runs and
    // sends the cancel command.
    system_.OnClose(dialog_);
    MSG msg = Next();
    DispatchMessageA(&msg);
    EXPECT_EQ(Commands(), std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED)});
}

TEST_F(WindowSystemTest, ModalLoopsDispatchPostedMessagesAndPaintsButKeepTheQuit) {
    HWND hwnd = NewWindow();
    g_handler = ValidateOnPaint;
    UpdateWindow(hwnd);
    g_received.clear();
    // Runs while MessageBoxA is open, standing for input that arrives during its modal loop.
    backend_.duringModal = [&] {
        int wakes = backend_.wakes;
        system_.Post(hwnd, WM_KEYDOWN, VK_UP, 0);
        InvalidateRect(hwnd, nullptr, TRUE);
        PostQuitMessage(5);
        // Three calls but only two wakes: the quit is not for the modal loop and does not wake it.
        EXPECT_EQ(backend_.wakes, wakes + 2) << "the post and the invalidation wake the loop";
        system_.DispatchPending();  // what the woken modal loop runs
    };
    EXPECT_EQ(MessageBoxA(hwnd, "text", "caption", MB_ICONERROR), IDOK);
    EXPECT_EQ(MessagesTo(hwnd), (std::vector<UINT>{WM_KEYDOWN, WM_PAINT}));

    MSG msg{};
    // The quit outlived the modal loop and its dispatching, and reaches the application's own loop
    // with its exit code.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 5u);
}

TEST_F(WindowSystemTest, AHiddenWindowBecomingInvalidWakesNothingUntilItIsShown) {
    HWND hwnd = NewWindow(false);
    int wakes = backend_.wakes;
    InvalidateRect(hwnd, nullptr, TRUE);
    EXPECT_EQ(backend_.wakes, wakes);
    ShowWindow(hwnd, SW_SHOW);
    // Showing the window makes its pending area paintable, so the wake left out above comes now,
    // once.
    EXPECT_EQ(backend_.wakes, wakes + 1);
}

TEST_F(WindowSystemTest, ResizeInvalidatesTheWholeClientAreaWithRedrawStylesOtherwiseTheNewPart) {
    HWND redraw = NewWindow();  // CS_HREDRAW | CS_VREDRAW, client 200 x 100
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "Plain";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND plain =
        CreateWindowExA(0, "Plain", "", 0, 0, 0, 216, 139, nullptr, nullptr, nullptr, nullptr);
    for (HWND hwnd : {redraw, plain}) {
        Validate(hwnd);
        system_.OnResized(hwnd, 300, 100);
    }
    // The client area grows from 200 to 300 wide at a height of 100. The first class repaints all
    // 300 by 100, the plain one only the new strip of 100 by 100.
    EXPECT_EQ(system_.Windows().Find(redraw)->invalid.Area(), 300 * 100);
    EXPECT_EQ(system_.Windows().Find(plain)->invalid.Area(), 100 * 100);
    // The new strip has no background yet, so it is marked for erasing at the next paint.
    EXPECT_TRUE(system_.Windows().Find(plain)->erase);
}

TEST_F(WindowSystemTest, ExposeInvalidatesOnlyWhatNoPaintHasDrawn) {
    HWND hwnd = NewWindow();
    // Cuts the invalid area down by hand, so that the paint below counts as having drawn only the
    // left half.
    system_.Windows().Find(hwnd)->invalid = Region(RECT{0, 0, 100, 100});
    Validate(hwnd);  // the left half has been drawn
    system_.OnExposed(hwnd, Region(RECT{0, 0, 200, 100}));
    const Region& invalid = system_.Windows().Find(hwnd)->invalid;
    // The display exposed all 200 by 100, but the left half has already been drawn, so only the
    // right half becomes invalid.
    EXPECT_EQ(invalid.Area(), 100 * 100);
    EXPECT_FALSE(Covers(invalid, 50, 50));
    EXPECT_TRUE(Covers(invalid, 150, 50));
}

}  // namespace
}  // namespace platform::testing
