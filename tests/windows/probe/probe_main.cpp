// veltrano_probe: reads what the running viewer shows, from another process under the same
// Wine, for the end-to-end test. One check per call; exit code 0 when it holds.
//   resources EXE           the menu, dialog and icon resources of the program file
//   window CAPTION          a top-level window with this caption appears
//   gone CAPTION            and disappears
//   frame                   the main window shows a menu bar and the green icon in its caption
//   idle                    the main window has no paint pending (the loop can wait)
//   no-box                  the viewer shows no dialog box besides the control dialog
//   dialog                  the control dialog's controls: ids, classes, texts, styles
//   table SCENE             the vertex table holds FormatCoordinate's text of every vertex
//   box NAME                the message box NAME (only-one, cannot-open) is up with its caption and text
//   filters CAPTION         the open-file dialog CAPTION lists the viewer's two file types
//   picture SCENE TURNS [BMP]  the main window shows SCENE turned left TURNS times
// and, for the load benchmark (bench/windows/gui_load.sh), figures rather than checks:
//   drawn OPEN_CAPTION      after OK in the file dialog: when the load is over and drawn
//   key-time N              N presses of Left, each timed to the end of its repaint
//   memory                  the viewer's peak memory
//   close                   the main window's close box (WM_CLOSE), whoever has the keyboard
//   menu ID                 the main window's menu item ID chosen, whoever has the keyboard
//   squeeze MB              takes the viewer's address space but one free block of MB
//   rows                    prints the vertex table's row count
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>

#include "app/coordinate_text.h"
#include "app/cp1251_literal.h"
#include "geometry/vertex_transforms.h"
#include "scene/scene_reader.h"
#include "tests/windows/probe/picture_check.h"
#include "tests/windows/probe/remote_list_view.h"
#include "tests/windows/probe/resource_check.h"
#include "tests/windows/probe/window_search.h"

// The globals the scene reader and the transforms work on by default.
Scene scene;

namespace {

constexpr char kDialogCaption[] = "I'll be back...";
constexpr auto kAllWillBeFine = Cp1251<20>(u8"Всё будет Ха-Ра-ШО");
constexpr auto kOnlyOneDatabase =
    Cp1251<80>(u8"Извините, но в данной версии программы\n Вы можете загрузить только ОДНУ Б.Д.");
constexpr auto kCannotOpenFile =
    Cp1251<70>(u8"Файл не может быть открыт в данный момент. Повторите запрос позднее");
constexpr auto kAllFiles = Cp1251<16>(u8"Все файлы (*.*)");

struct ExpectedBox {
    const char* name;
    const char* caption;
    const char* text;
};
const ExpectedBox kBoxes[] = {
    {"only-one", kAllWillBeFine.data(), kOnlyOneDatabase.data()},
    {"cannot-open", "Actung", kCannotOpenFile.data()},
};

int Fail(const char* what) {
    std::printf("  %s\n", what);
    return 1;
}

struct ExpectedControl {
    int id;
    const char* className;
    const char* text;
    DWORD style;
};

int CheckDialogControls() {
    HWND dialog = WaitForTopLevelWindow(kDialogCaption);
    if (!dialog) return Fail("no control dialog");
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    const ExpectedControl expected[] = {
        {9, "Button", "Load", kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {2, "Button", "Quit", kChild | BS_PUSHBUTTON | WS_TABSTOP},
        {1004, "SysListView32", "",
         kChild | LVS_REPORT | LVS_SINGLESEL | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP},
        {-1, "Static", "The current action:", kChild | SS_LEFT | WS_GROUP},
        {1003, "Static", "", kChild | SS_LEFT | WS_GROUP},
        {1005, "Button", "Paint", kChild | BS_PUSHBUTTON | WS_TABSTOP},
        {-1, "Static", "Distace.     Z=", kChild | SS_LEFT | WS_GROUP},
        {1008, "Static", "", kChild | SS_LEFT | WS_GROUP},
        {1006, "Button", "Move...", kChild | BS_PUSHBUTTON | WS_TABSTOP},
    };
    int failures = 0;
    HWND control = GetWindow(dialog, GW_CHILD);
    for (const ExpectedControl& e : expected) {
        if (!control) return Fail("fewer controls than the template has");
        char className[64] = {}, text[64] = {};
        GetClassNameA(control, className, sizeof className);
        ReadWindowText(control, text, sizeof text);
        const auto id = static_cast<int>(static_cast<short>(GetDlgCtrlID(control)));
        auto style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
        // The dialog manager draws a 3-D template's bordered controls with a sunken edge
        // instead of the flat border.
        if (GetWindowLongA(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) style |= WS_BORDER;
        if (id != e.id || _stricmp(className, e.className) != 0 || std::strcmp(text, e.text) != 0 ||
            (style & e.style) != e.style) {
            std::printf("  control %d \"%s\" %s %08lX, expected %d \"%s\" %s %08lX\n", id, text,
                        className, style, e.id, e.text, e.className, e.style);
            ++failures;
        }
        control = GetWindow(control, GW_HWNDNEXT);
    }
    if (control) return Fail("more controls than the template has");
    return failures == 0 ? 0 : 1;
}

// Returns once the viewer's thread has handled everything sent to it before: whatever it was
// going to show by then (a message box comes up before its modal loop runs) is on the screen.
bool RoundTrip(HWND main) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored) != 0;
}

int CheckIdle() {
    HWND main = WaitForTopLevelWindow("Veltrano");
    if (!main || !RoundTrip(main)) return Fail("no main window");
    // A window with an invalid region would receive WM_PAINT again whenever the loop asks.
    return GetUpdateRect(main, nullptr, FALSE) ? Fail("a paint of the main window is pending") : 0;
}

int CheckFrame() {
    HWND main = WaitForTopLevelWindow("Veltrano");
    if (!main || !RoundTrip(main)) return Fail("no main window");
    if (!GetMenu(main)) return Fail("the main window has no menu");
    RECT window;
    GetWindowRect(main, &window);
    POINT client{0, 0};
    ClientToScreen(main, &client);
    ScreenImage screen;
    if (!CaptureScreen(screen)) return Fail("cannot capture the screen");
    // The small icon sits at the left end of the caption, above the menu bar.
    int green = 0;
    for (int y = window.top; y < client.y; ++y) {
        for (int x = window.left; x < window.left + 32; ++x) {
            if (screen.At(x, y) == 0x0000FF00u) ++green;
        }
    }
    std::printf("  %d green pixels at the caption's left end\n", green);
    return green >= 16 ? 0 : Fail("no green icon in the caption");
}

struct BoxSearch {
    DWORD processId;
    int boxes;
};

BOOL CALLBACK CountBoxes(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    char className[32] = {}, caption[64] = {};
    GetClassNameA(hwnd, className, sizeof className);
    ReadWindowText(hwnd, caption, sizeof caption);
    if (processId == search->processId && IsWindowVisible(hwnd) &&
        std::strcmp(className, "#32770") == 0 && std::strcmp(caption, kDialogCaption) != 0) {
        std::printf("  a box \"%s\" is up\n", caption);
        ++search->boxes;
    }
    return TRUE;
}

int CheckNoBox() {
    HWND main = WaitForTopLevelWindow("Veltrano");
    if (!main || !RoundTrip(main)) return Fail("no main window");
    BoxSearch search{0, 0};
    GetWindowThreadProcessId(main, &search.processId);
    EnumWindows(CountBoxes, reinterpret_cast<LPARAM>(&search));
    return search.boxes == 0 ? 0 : 1;
}

int CheckTable(const char* scenePath) {
    if (!LoadScene(scenePath)) return Fail("cannot read the scene");
    HWND dialog = WaitForTopLevelWindow(kDialogCaption);
    HWND list = dialog ? GetDlgItem(dialog, 1004) : nullptr;
    if (!list) return Fail("no vertex table");
    ListViewCells cells;
    if (!ReadRemoteListView(list, cells)) return Fail("cannot read the vertex table");
    if (cells.columns != 9) return Fail("the table does not have nine columns");
    if (static_cast<int>(cells.rows.size()) != scene.TriangleCount()) {
        return Fail("the table does not have one row per triangle");
    }
    int failures = 0;
    for (int row = 0; row < scene.TriangleCount(); ++row) {
        for (int column = 0; column < 9; ++column) {
            const Vertex& v = scene.At(3 * row + column / 3);
            const double value = column % 3 == 0 ? v.x : (column % 3 == 1 ? v.y : v.z);
            char wanted[100];
            FormatCoordinate(value, wanted);
            const std::string& seen =
                cells.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            if (seen != wanted) {
                std::printf("  cell %d,%d reads \"%s\", expected \"%s\"\n", row, column,
                            seen.c_str(), wanted);
                ++failures;
            }
        }
    }
    std::printf("  %d rows of 9 cells read back\n", scene.TriangleCount());
    return failures == 0 ? 0 : 1;
}

int CheckBox(const char* name) {
    const ExpectedBox* expected = nullptr;
    for (const ExpectedBox& each : kBoxes) {
        if (std::strcmp(name, each.name) == 0) expected = &each;
    }
    if (!expected) return Fail("unknown box");
    HWND box = WaitForTopLevelWindow(expected->caption);
    if (!box) return Fail("no box with the caption");
    // The text is the box's one static control with text.
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[32] = {}, text[128] = {};
        GetClassNameA(child, className, sizeof className);
        ReadWindowText(child, text, sizeof text);
        if (_stricmp(className, "Static") == 0 && text[0] != '\0') {
            return std::strcmp(text, expected->text) == 0 ? 0 : Fail("the box's text differs");
        }
    }
    return Fail("the box has no text");
}

// The open-file dialog's list of file types, read wide: the viewer's filter names, shown in
// their own letters.
int CheckOpenFilters(const char* caption) {
    HWND dialog = WaitForTopLevelWindow(caption);
    if (!dialog) return Fail("no open-file dialog");
    HWND combo = nullptr;
    while ((combo = FindWindowExA(dialog, combo, "ComboBox", nullptr)) != nullptr) {
        const auto count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        bool typesSeen = false, allSeen = false;
        for (int i = 0; i < count; ++i) {
            wchar_t wide[256] = {};
            if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= 255) continue;
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(wide));
            char text[256] = {};
            WideCharToMultiByte(1251, 0, wide, -1, text, sizeof text - 1, nullptr, nullptr);
            typesSeen = typesSeen || std::strcmp(text, "3-D picture (*.txt)") == 0;
            allSeen = allSeen || std::strcmp(text, kAllFiles.data()) == 0;
        }
        if (typesSeen)
            return allSeen ? 0 : Fail("the second file type does not read \"Все файлы (*.*)\"");
    }
    return Fail("no list of file types with \"3-D picture (*.txt)\"");
}

int CheckPictureOnScreen(const char* scenePath, int turns, const char* bitmapPath) {
    if (!LoadScene(scenePath)) return Fail("cannot read the scene");
    for (int i = 0; i < turns; ++i) TurnLeft();
    HWND main = WaitForTopLevelWindow("Veltrano");
    if (!main) return Fail("no main window");
    RECT client;
    GetClientRect(main, &client);
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    // The repaint after the last key can still be on its way: look again for a while.
    PictureVerdict verdict;
    ScreenImage screen;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (!CaptureScreen(screen)) return Fail("cannot capture the screen");
        verdict = CheckPicture(scene, screen, origin, {client.right, client.bottom});
        if (verdict.mismatches == 0) break;
        Sleep(100);
    }
    std::printf("  %d green and %d white samples, %d wrong\n", verdict.greenSamples,
                verdict.whiteSamples, verdict.mismatches);
    if (verdict.mismatches > 0) std::printf("  first: %s\n", verdict.firstMismatch.c_str());
    if (bitmapPath) {
        RECT window;
        GetWindowRect(main, &window);
        if (!SaveBitmap(screen, window, bitmapPath)) return Fail("cannot save the screenshot");
    }
    if (verdict.greenSamples == 0 || verdict.whiteSamples == 0) return Fail("too few samples");
    return verdict.mismatches == 0 ? 0 : 1;
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main window by its class, which the system answers without asking the window: a viewer
// busy with a load for seconds does not answer WM_GETTEXT.
HWND BusyMainWindow() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (HWND main = FindWindowA("Animation", nullptr)) return main;
        Sleep(50);
    }
    return nullptr;
}

// Waits until the main window has no paint pending and the paint begun is over, polling; false
// after `seconds`. BeginPaint validates the window as a paint begins: the message sent after
// it returns once the viewer's thread is back from that paint.
bool WaitUntilPainted(HWND main, double seconds) {
    const Clock::time_point start = Clock::now();
    while (GetUpdateRect(main, nullptr, FALSE)) {
        if (MillisecondsSince(start) > seconds * 1000) return false;
        Sleep(1);
    }
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(seconds * 1000),
                               &ignored) != 0;
}

// For the load benchmark, right after the file dialog's OK: once the dialog has gone the viewer
// reads and lists without handling messages, so a message sent to it returns when the load is
// over; the picture is then drawn when the main window has no paint pending.
int WaitUntilDrawn(const char* openCaption) {
    const Clock::time_point start = Clock::now();
    HWND main = BusyMainWindow();
    if (!main) return Fail("no main window");
    for (HWND open; (open = FindWindowA("#32770", openCaption)) && IsWindowVisible(open);) {
        if (MillisecondsSince(start) > 60000) return Fail("the file dialog stays");
        Sleep(5);
    }
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &ignored)) {
        return Fail("the viewer did not come back");
    }
    const double loaded = MillisecondsSince(start);
    if (!WaitUntilPainted(main, 600)) return Fail("the picture was not drawn");
    std::printf("loaded %.0f ms, drawn %.0f ms after the probe started\n", loaded,
                MillisecondsSince(start));
    return 0;
}

// The Left key's turn and repaint, `presses` times one after the other: the key handled (sent,
// so that it is handled at once), then the repaint it asks for.
int TimeKeyPresses(int presses) {
    HWND main = BusyMainWindow();
    if (!main || !WaitUntilPainted(main, 600)) return Fail("no main window");
    std::vector<double> times;
    for (int i = 0; i < presses; ++i) {
        const Clock::time_point start = Clock::now();
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutA(main, WM_KEYDOWN, VK_LEFT, 1, SMTO_NORMAL, 60000, &ignored) ||
            !WaitUntilPainted(main, 60)) {
            return Fail("the key press was not handled");
        }
        times.push_back(MillisecondsSince(start));
    }
    std::printf("key press (turn and repaint):");
    for (double t : times) std::printf(" %.0f", t);
    std::sort(times.begin(), times.end());
    std::printf(" ms; median %.0f ms\n", times[times.size() / 2]);
    return 0;
}

// The viewer's peak memory as the system counts it.
int PrintMemory() {
    HWND main = BusyMainWindow();
    DWORD processId = 0;
    if (main) GetWindowThreadProcessId(main, &processId);
    HANDLE process =
        processId ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId)
                  : nullptr;
    if (!process) return Fail("cannot open the viewer's process");
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const BOOL got = GetProcessMemoryInfo(process, &counters, sizeof counters);
    CloseHandle(process);
    if (!got) return Fail("no memory counters");
    std::printf("peak committed %.0f MB, peak working set %.0f MB, committed now %.0f MB\n",
                counters.PeakPagefileUsage / 1048576.0, counters.PeakWorkingSetSize / 1048576.0,
                counters.PagefileUsage / 1048576.0);
    return 0;
}

// Takes the viewer's address space, committed, leaving it one free block of `leaveMegabytes`
// (and what is too small for a megabyte), as other programs' memory or a long run would: the
// blocks stay the viewer's until it ends. Prints what it took; with nothing to leave it shows
// how much a process can hold.
int Squeeze(int leaveMegabytes) {
    HWND main = WaitForTopLevelWindow("Veltrano");
    DWORD processId = 0;
    if (main) GetWindowThreadProcessId(main, &processId);
    HANDLE process =
        processId ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_QUERY_INFORMATION, FALSE, processId)
                  : nullptr;
    if (!process) return Fail("cannot open the viewer's process");
    const SIZE_T leave = static_cast<SIZE_T>(leaveMegabytes) << 20;
    void* hole =
        leave > 0 ? VirtualAllocEx(process, nullptr, leave, MEM_RESERVE, PAGE_NOACCESS) : nullptr;
    if (leave > 0 && !hole) return Fail("not that much room to leave");
    unsigned long long taken = 0;
    for (SIZE_T block = SIZE_T{256} << 20; block >= (SIZE_T{1} << 20); block /= 4) {
        // Committed: Windows counts commit against its limit, and the system backs it only
        // when touched.
        while (VirtualAllocEx(process, nullptr, block, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)) {
            taken += block;
        }
    }
    if (hole) VirtualFreeEx(process, hole, 0, MEM_RELEASE);
    CloseHandle(process);
    std::printf("took %llu MB of the viewer's address space, leaving %d MB in one block\n",
                taken >> 20, leaveMegabytes);
    return 0;
}

// The arguments in code page 1251, as the captions are compared, whatever the system's ANSI
// code page would have made of them.
std::vector<std::string> Cp1251Arguments() {
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 0; i < count; ++i) {
        char text[1024] = {};
        WideCharToMultiByte(1251, 0, wide[i], -1, text, sizeof text - 1, nullptr, nullptr);
        arguments.emplace_back(text);
    }
    LocalFree(wide);
    return arguments;
}

}  // namespace

int main(int, char**) {
    const std::vector<std::string> arguments = Cp1251Arguments();
    std::vector<char*> pointers;
    for (const std::string& argument : arguments)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    const int argc = static_cast<int>(arguments.size());
    char** argv = pointers.data();
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "resources" && argc == 3) return CheckResources(argv[2]) ? 0 : 1;
    if (command == "window" && argc == 3) return WaitForTopLevelWindow(argv[2]) ? 0 : 1;
    if (command == "gone" && argc == 3) return WaitUntilGone(argv[2]) ? 0 : 1;
    if (command == "frame" && argc == 2) return CheckFrame();
    if (command == "idle" && argc == 2) return CheckIdle();
    if (command == "no-box" && argc == 2) return CheckNoBox();
    if (command == "dialog" && argc == 2) return CheckDialogControls();
    if (command == "table" && argc == 3) return CheckTable(argv[2]);
    if (command == "box" && argc == 3) return CheckBox(argv[2]);
    if (command == "filters" && argc == 3) return CheckOpenFilters(argv[2]);
    if (command == "drawn" && argc == 3) return WaitUntilDrawn(argv[2]);
    if (command == "key-time" && argc == 3) return TimeKeyPresses(std::atoi(argv[2]));
    if (command == "memory" && argc == 2) return PrintMemory();
    if (command == "squeeze" && argc == 3) return Squeeze(std::atoi(argv[2]));
    if (command == "rows" && argc == 2) {
        HWND dialog = WaitForTopLevelWindow(kDialogCaption);
        HWND list = dialog ? GetDlgItem(dialog, 1004) : nullptr;
        if (!list) return Fail("no vertex table");
        std::printf("%d\n", static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)));
        return 0;
    }
    if (command == "menu" && argc == 3) {
        HWND main = BusyMainWindow();
        const auto id = static_cast<WPARAM>(std::atoi(argv[2]));
        return main && PostMessageA(main, WM_COMMAND, id, 0) ? 0 : 1;
    }
    if (command == "close" && argc == 2) {
        HWND main = BusyMainWindow();
        return main && PostMessageA(main, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == "picture" && (argc == 4 || argc == 5)) {
        return CheckPictureOnScreen(argv[2], std::atoi(argv[3]), argc == 5 ? argv[4] : nullptr);
    }
    std::fprintf(stderr,
                 "usage: veltrano_probe "
                 "resources|window|gone|frame|idle|no-box|dialog|table|box|filters|picture|"
                 "drawn|key-time|memory|close|menu|squeeze|rows ...\n");
    return 2;
}
