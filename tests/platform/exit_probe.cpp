// A small program through the platform's process entry, for the start-up and exit tests. Its
// global measures the screen during static initialisation, as the viewer's globals do. The
// command line picks the ending: "quit" leaves the message loop through PostQuitMessage(0)
// from the first paint; "exit1" calls exit(1) from the first paint, with the window open;
// "box-exit1" does so right after a message box is dismissed.
#include <windows.h>
#include <commctrl.h>

#include <QMessageBox>
#include <QTimer>
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ScreenAtStart {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    ~ScreenAtStart() { std::printf("screen %dx%d\n", width, height); }
};

ScreenAtStart screenAtStart;
const char* mode = "";

void DismissBoxSoon() {
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
        else
            DismissBoxSoon();
    });
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
        HGDIOBJ old = SelectObject(dc, brush);
        POINT triangle[3] = {{10, 10}, {100, 10}, {50, 80}};
        Polygon(dc, triangle, 3);
        SelectObject(dc, old);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        if (std::strcmp(mode, "quit") == 0) PostQuitMessage(0);
        if (std::strcmp(mode, "exit1") == 0) std::exit(1);
        if (std::strcmp(mode, "box-exit1") == 0) {
            DismissBoxSoon();
            MessageBoxA(hwnd, "\xCE\xF8\xE8\xE1\xEA\xE0", "Actung", MB_ICONINFORMATION);
            std::exit(1);
        }
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nShowCmd) {
    mode = lpCmdLine;
    InitCommonControls();
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(hInstance, "Cource");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    wc.lpszMenuName = "Main";
    wc.lpszClassName = "Probe";
    if (!RegisterClassA(&wc)) return 2;
    HWND hwnd = CreateWindowExA(0, "Probe", "Probe", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 300, 200, nullptr, nullptr, hInstance, nullptr);
    if (!hwnd) return 3;
    ShowWindow(hwnd, nShowCmd);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
