// Top-level windows over Qt: menu, caption and icon; keys; painting into the backing image;
// resize and close; message boxes and the modal loop; the screen size.
#include <windows.h>

#include "platform/qt/drawing_threads.h"
#include "platform/qt/top_level_widget.h"
#include "tests/platform/ansi_encoding.h"
#include "tests/platform/qt_test_support.h"

#include <QMenu>
#include <QMenuBar>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <string>

namespace platform::testing {
namespace {

// Creates windows through Win32 calls and checks the Qt widgets behind them, and sends Qt input
// and checks the messages that come out. Tests that watch painting or closing install a shared
// handler before they create the window, so it sees that window's messages from the start; the
// base fixture clears it around each test. Painting ends up in the client area's image, which is
// read back pixel by pixel. Before a blocking message box, a zero timer is queued that repeats
// until the box is open. The drawing-thread tests need no window and work on the Qt thread pool
// shared by the whole process.
TopLevelWidget* TopLevel(HWND hwnd) { return dynamic_cast<TopLevelWidget*>(WidgetOf(hwnd)); }

// The bytes live as long as the returned array: keep it in a variable, or use constData() within
// the same call expression.
QByteArray Ansi(const char* utf8) { return EncodeAnsi(QString::fromUtf8(utf8)); }

class QtWindowTest : public QtPlatformTest {};

// The threads of this process that Qt's global pool started, by the name it gives them.
int PooledThreads() {
    int pooled = 0;
    // Linux lists one folder per thread here. A thread that ends between the listing and the read
    // leaves an empty name and is not counted.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        // The kernel keeps 15 characters of a thread's name, and this one is exactly 15 long, so
        // it can be compared whole.
        pooled += name == "Thread (pooled)";
    }
    return pooled;
}

// Qt's raster engine shares a large fill among the global pool's threads and waits for every
// part. Started early, the threads must stay: a fill under scarce memory would otherwise start
// one that cannot start, and wait for good.
TEST(DrawingThreads, StartedEarlyTheThreadsOfQtsPoolStay) {
    StartDrawingThreadsEarly();
    // A pool thread takes its name once it runs, which may be a moment after its start.
    const int wanted = QThreadPool::globalInstance()->maxThreadCount();
    int pooled = PooledThreads();
    // At most 200 rounds of 10 ms, about two seconds; then the comparison below fails instead of
    // the test hanging.
    for (int wait = 0; wait < 200 && pooled < wanted; ++wait) {
        QThread::msleep(10);
        pooled = PooledThreads();
    }
    EXPECT_EQ(pooled, wanted);
}

// A thread Qt's pool already had, idle, takes the first holding task without a new thread:
// the start must not take that for a thread that could not start and leave the task waiting
// for good, which would hold the pool's waitForDone at exit for good too.
TEST(DrawingThreads, AThreadQtsPoolHadBeforeIsNotHeldForGood) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // waitForDone would end the thread; the task's own signal leaves it idle in the pool.
    QSemaphore ran;
    // Makes the pool start a thread of its own accord, so that the early start then finds one
    // already there.
    pool->start([&ran] { ran.release(); });
    // The wait is bounded, so a task that never runs fails the test instead of blocking it.
    ASSERT_TRUE(ran.tryAcquire(1, 5000));
    StartDrawingThreadsEarly();
    // False after five seconds if a holding task is still stuck. On success the pool's threads
    // have ended as well, so this test leaves none behind.
    EXPECT_TRUE(pool->waitForDone(5000));
}

TEST_F(QtWindowTest, WindowShowsTheClassMenuAndTheDecodedCaption) {
    // Held in a variable, since the pointer passed on is valid only while the array exists.
    QByteArray title = Ansi("Окно «Вельтрано»");
    HWND hwnd = NewWindow(title.constData());
    TopLevelWidget* widget = TopLevel(hwnd);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->windowTitle(), QString::fromUtf8("Окно «Вельтрано»"));
    EXPECT_FALSE(widget->windowIcon().isNull());
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);

    ASSERT_NE(widget->MenuBar(), nullptr);
    QList<QAction*> bar = widget->MenuBar()->actions();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_EQ(bar[0]->text(), QString::fromUtf8("&Файл"));
    ASSERT_NE(bar[0]->menu(), nullptr);
    // Two commands with a separator between them; the separator counts as an action, hence three.
    QList<QAction*> items = bar[0]->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QString::fromUtf8("Загрузка..."));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QString::fromUtf8("Выход"));

    items[2]->trigger();
    // The window was never shown, so no paint gets in the way and the command is the next message.
    MSG msg = NextMessage();
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
    // The high word of a menu command is zero, so the whole wParam equals the item's id.
    EXPECT_EQ(msg.wParam, 107u);
}

TEST_F(QtWindowTest, OuterSizeGivesTheClientAreaLessWindowsFrameAndTheMenuBar) {
    HWND hwnd = NewWindow("Veltrano", 800, 600);
    TopLevelWidget* widget = TopLevel(hwnd);
    // The menu bar's height depends on the font, so it is asked for and not written as a number.
    int menu = widget->MenuBar()->sizeHint().height();
    // The size passed to CreateWindowExA is the outer one. With a menu bar 22 high, 800 by 600
    // leaves 784 by 539, and the image has that size even before the window is shown.
    EXPECT_EQ(widget->Client()->Image().size(), QSize(800 - 16, 600 - 39 - menu));
}

TEST_F(QtWindowTest, KeysReachTheLoopAsVirtualKeyCodes) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT virtualKey;
    };
    // The keypad modifier tells VK_ADD from VK_OEM_PLUS. Shifted plus and plain equals share one
    // code because the code names the key, not the character it types.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {Qt::Key_Up, Qt::NoModifier, VK_UP},
        {Qt::Key_Right, Qt::NoModifier, VK_RIGHT},
        {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
        {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS},
        {Qt::Key_Equal, Qt::NoModifier, VK_OEM_PLUS},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS},
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    QWidget* client = TopLevel(hwnd)->Client();
    for (const Case& c : cases) {
        QTest::keyClick(client, c.key, c.modifiers);
        // Shift is a key of its own, as on Windows; it comes first.
        MSG msg = WaitForMessage(
            [](const MSG& m) { return m.message == WM_KEYDOWN && m.wParam != 0x10; });
        EXPECT_EQ(msg.hwnd, hwnd);
        // If no key-down comes, the wait returns a WM_QUIT, which this check catches.
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(LOWORD(msg.wParam), c.virtualKey) << "Qt key " << c.key;
    }
}

TEST_F(QtWindowTest, KeysReachTheWindowWhicheverOfItsWidgetsHoldsTheFocus) {
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    TopLevelWidget* widget = TopLevel(hwnd);
    // The three places the focus can be: the drawing area, the menu bar, and the window itself
    // with no child focused.
    QWidget* holders[] = {widget->Client(), widget->MenuBar(), widget};
    for (QWidget* holder : holders) {
        holder->setFocus();
        // Takes the focus from whatever still has it, so that the key falls to the window itself.
        if (holder == widget) QApplication::focusWidget()->clearFocus();
        // As the display delivers a key: to the window, which gives it to its focus widget.
        QTest::keyClick(widget->windowHandle(), Qt::Key_Left);
        // Taken without a filter: the key-down has to be the very next message, whichever widget
        // held the focus.
        MSG msg = NextMessage();
        EXPECT_EQ(msg.hwnd, hwnd) << holder->metaObject()->className();
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_LEFT));
    }
}

TEST_F(QtWindowTest, AutoRepeatGivesOneKeyDownPerRepeat) {
    HWND hwnd = NewWindow();
    QWidget* client = TopLevel(hwnd)->Client();
    for (bool repeat : {false, true, true}) {
        // Built on the stack because sendEvent delivers at once and does not take ownership;
        // postEvent would need a heap object.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(client, &press);
    }
    // All three were sent before the first is read here, so repeats merged in the queue would show
    // as a missing message.
    for (bool repeat : {false, true, true}) {
        MSG msg = NextMessage();
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_LEFT));
        // Bit 30 of lParam tells whether the key was already down: 0 for the first press, 1 for
        // the two repeats.
        EXPECT_EQ(((msg.lParam >> 30) & 1) != 0, repeat);
    }
}

// The triangle the painting tests draw.
constexpr POINT kTriangle[3] = {{20, 20}, {220, 20}, {120, 200}};

// The full qualification is needed: an unqualified call would find this overload first and never
// look at the header's function with four parameters.
LRESULT PaintTriangle(HWND hwnd, COLORREF fill, RECT* painted) {
    return platform::testing::PaintTriangle(hwnd, kTriangle, fill, painted);
}

TEST_F(QtWindowTest, PolygonFillsWithTheBrushOutlinesWithTheWidePenAndStaysInsideTheClip) {
    COLORREF fill = RGB(0, 255, 0);
    // The colour is captured by reference, so changing fill later recolours the next paint without
    // a new handler.
    WindowHandler() = [&fill](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) return PaintTriangle(hwnd, fill, nullptr);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    // Paints before it returns, so the image can be read on the next line without running a loop.
    UpdateWindow(hwnd);
    // A reference, not a copy, so the checks after the second paint see the new pixels.
    const QImage& image = TopLevel(hwnd)->Client()->Image();
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255);
    // Well inside: at y 80 the triangle reaches from about x 53 to x 187.
    EXPECT_EQ(image.pixel(120, 80), green);
    // A pen 3 wide centred on y 20 covers 19 to 21. The checks at 17 and 23 stay a pixel clear of
    // its borders.
    for (int y : {19, 20, 21})
        EXPECT_EQ(image.pixel(120, y), red) << "pen straddles the edge, y " << y;
    EXPECT_EQ(image.pixel(120, 17), white);
    EXPECT_EQ(image.pixel(120, 23), green);
    EXPECT_EQ(image.pixel(300, 300), white);

    // A part invalidated alone is the only part painted, and erased first.
    fill = RGB(0, 0, 255);
    // The right edge is exclusive, so x 119 is the last column repainted.
    RECT leftHalf{0, 0, 120, 300};
    InvalidateRect(hwnd, &leftHalf, TRUE);
    UpdateWindow(hwnd);
    // Both points lie inside the triangle, but just the first is in the invalid part. Green at x
    // 160 proves that the clip held, although the handler drew the whole shape in blue.
    EXPECT_EQ(image.pixel(80, 60), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(160, 60), green);
}

TEST_F(QtWindowTest, PolygonWithFarCornersIsClippedToTheWindow) {
    // Corners near the ends of the 32-bit range: the covered client area is filled, and no
    // coordinate wraps around into a wrong shape.
    WindowHandler() = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
        HGDIOBJ old = SelectObject(dc, brush);
        // The origin is the centre of this triangle, so the window lies deep inside it and the
        // outline far away. The first two corners are 4294967294 apart in x, more than a 32-bit
        // difference can hold.
        POINT far[3] = {{-2147483647, -2147483647}, {2147483647, 0}, {0, 2147483647}};
        Polygon(dc, far, 3);
        SelectObject(dc, old);
        EndPaint(hwnd, &ps);
        DeleteObject(brush);
        return 0;
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    const QImage& image = TopLevel(hwnd)->Client()->Image();
    // Points near opposite corners, since a wrapped coordinate might still leave one of them
    // filled.
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(image.width() - 10, image.height() - 10), qRgb(0, 255, 0));
}

TEST_F(QtWindowTest, ResizeMakesTheWholeClientAreaInvalid) {
    RECT painted{};
    WindowHandler() = [&painted](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) return PaintTriangle(hwnd, RGB(0, 255, 0), &painted);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    // Uses up the first paint, so that the WM_PAINT awaited below comes from the resize.
    UpdateWindow(hwnd);
    TopLevelWidget* widget = TopLevel(hwnd);
    // One side grows and the other shrinks: the class redraws on a change of width or height, so
    // the whole area must become invalid and not merely the new strip of 40 columns.
    widget->resize(widget->width() + 40, widget->height() - 30);
    MSG msg = WaitForMessage([](const MSG& m) { return m.message == WM_PAINT; });
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    // The wait hands the message back undispatched; the handler fills in the rectangle here.
    DispatchMessageA(&msg);
    QSize client = widget->Client()->size();
    EXPECT_EQ(painted.left, 0);
    EXPECT_EQ(painted.top, 0);
    EXPECT_EQ(painted.right, client.width());
    EXPECT_EQ(painted.bottom, client.height());
    EXPECT_EQ(widget->Client()->Image().size(), client);
}

TEST_F(QtWindowTest, CloseBoxLeadsThroughDefaultHandlingToDestroy) {
    std::vector<UINT> seen;
    WindowHandler() = [&seen](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        seen.push_back(message);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    QPointer<QWidget> widget = WidgetOf(hwnd);
    // Closing the widget posts WM_CLOSE and leaves the window alive, so the procedure could still
    // refuse.
    widget->close();
    MSG msg = WaitForMessage([](const MSG& m) { return m.message == WM_CLOSE; });
    EXPECT_EQ(msg.hwnd, hwnd);
    // Forgets the messages of creation and showing, so the list holds just what dispatching
    // WM_CLOSE causes.
    seen.clear();
    DispatchMessageA(&msg);
    // The default handling of WM_CLOSE destroys the window, so WM_DESTROY arrives nested inside
    // that one dispatch.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_TRUE(widget.isNull());
}

// Reads the box that is open, then dismisses it.
struct SeenBox {
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* parent = nullptr;
    int buttons = 0;
};

void ReadAndDismissBox(SeenBox* seen) {
    // Must be queued before the blocking MessageBoxA. The SeenBox is the caller's local and stays
    // alive because that call does not return before the box closes.
    QTimer::singleShot(0, [seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return ReadAndDismissBox(seen);
        // Everything is copied out before the click, which ends the box.
        seen->text = box->text();
        seen->caption = box->windowTitle();
        seen->icon = box->icon();
        seen->parent = box->parentWidget();
        seen->buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
}

TEST_F(QtWindowTest, MessageBoxShowsDecodedTextsTheIconAndOneOkButtonForItsOwner) {
    struct Case {
        const char* text;
        const char* caption;
        UINT type;
        QMessageBox::Icon icon;
        bool owned;
    };
    const Case cases[] = {
        {"Невозможно создать главное окно", "Ошибка", MB_ICONERROR, QMessageBox::Critical, false},
        {"Извините, но в данной версии программы\n Вы можете загрузить только ОДНУ Б.Д.",
         "Всё будет Ха-Ра-ШО", MB_ICONINFORMATION, QMessageBox::Information, true},
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    for (const Case& c : cases) {
        SeenBox seen;
        ReadAndDismissBox(&seen);
        // The temporary byte arrays live to the end of the full expression, and so for as long as
        // the box is open.
        EXPECT_EQ(MessageBoxA(c.owned ? hwnd : nullptr, Ansi(c.text).constData(),
                              Ansi(c.caption).constData(), c.type),
                  IDOK);
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text));
        EXPECT_EQ(seen.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen.icon, c.icon);
        // A null owner has to give a box without a parent, not one attached to some active window.
        EXPECT_EQ(seen.parent, c.owned ? WidgetOf(hwnd) : nullptr);
        EXPECT_EQ(seen.buttons, 1);
    }
}

TEST_F(QtWindowTest, ModalLoopPaintsWindowsAndLeavesTheQuitForTheOuterLoop) {
    int paints = 0;
    WindowHandler() = [&paints](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
        ++paints;
        return PaintTriangle(hwnd, RGB(0, 255, 0), nullptr);
    };
    HWND hwnd = NewWindow();
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    UpdateWindow(hwnd);
    int paintsBefore = paints;
    // Stays -1 if the box was never dismissed by the callback, so a missed run cannot look like a
    // count.
    int paintsWhileOpen = -1;
    // A std::function, because a lambda cannot name itself. It is captured by reference and must
    // outlive its timers, which holds as MessageBoxA blocks.
    std::function<void()> dismissAfterPaint = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Waits for the box and for a new paint: dismissing it earlier would not show that the
            // modal loop paints other windows.
            if (!box || paints == paintsBefore) return dismissAfterPaint();
            paintsWhileOpen = paints;
            box->accept();
        });
    };
    // Queued ahead of the dismissing timer, so the invalid area and the quit are there before the
    // box can close.
    QTimer::singleShot(0, [hwnd] {
        InvalidateRect(hwnd, nullptr, TRUE);
        PostQuitMessage(4);
    });
    dismissAfterPaint();
    MessageBoxA(hwnd, "text", "caption", MB_ICONINFORMATION);
    // Exactly one more: the single invalidation gives a single paint.
    EXPECT_EQ(paintsWhileOpen, paintsBefore + 1);
    MSG msg{};
    // GetMessageA returns FALSE for WM_QUIT and wParam carries the exit code. Had the modal loop
    // swallowed the quit, the program's own loop would never end.
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(QtWindowTest, SystemMetricsGiveThePrimaryScreenSize) {
    QSize screen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), screen.width());
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), screen.height());
    // Keeps the comparisons above from passing with zero on both sides.
    EXPECT_GT(screen.width(), 0);
}

// An event whose handling runs out of memory is given up; the loop and later events go on.
TEST_F(QtWindowTest, AnEventThatRunsOutOfMemoryIsGivenUp) {
    struct Greedy : QObject {
        int handled = 0;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            // Counted before the throw, so the event that is given up counts as handled too.
            if (++handled == 1) throw std::bad_alloc();
            return true;
        }
    } greedy;
    QCoreApplication::postEvent(&greedy, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&greedy, new QEvent(QEvent::User));
    // The exception must not escape from here: Qt does not carry one through its event loop, and
    // the second event would be lost with it.
    QCoreApplication::processEvents();
    // 2 means one delivery each; a retry of the failed event would give 3.
    EXPECT_EQ(greedy.handled, 2);
}

// Over every window of the program at once, without a round of the event loop.
TEST_F(QtWindowTest, TheWaitCursorCoversTheProgramUntilTheArrowComesBack) {
    HWND hwnd = NewWindow("Veltrano");
    ShowWindow(hwnd, SW_SHOWDEFAULT);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. A second wait cursor must not be pushed, or the one
    // arrow below would remove just the upper one and the program would go on showing the wait
    // cursor.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The window's own cursor was covered and not replaced, so nothing has to be put back.
    EXPECT_EQ(TopLevel(hwnd)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(QtWindowTest, ResourcesLoadByNameWithoutRegardToCase) {
    EXPECT_NE(LoadIconA(nullptr, "COURCE"), nullptr);
    // Equal handles, not just equal pictures: both spellings lead to one loaded icon.
    EXPECT_EQ(LoadIconA(nullptr, "cource"), LoadIconA(nullptr, "Cource"));
    EXPECT_EQ(LoadIconA(nullptr, "Missing"), nullptr);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    // A numbered cursor that is not provided gives null, just as an unknown name does for an icon.
    EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)), nullptr);
}

}  // namespace
}  // namespace platform::testing
