// list_fill_bench: what filling the vertex table costs the Windows build, under Wine or on
// Windows, in the control dialog made from the viewer's own template.
//   rows              the cost a row of the cell-by-cell fill, sent as is, with the rows
//                     announced (LVM_SETITEMCOUNT), with the list view's drawing held back
//                     (WM_SETREDRAW, as the viewer sends them), and with both; each as a ratio
//                     to the fill sent as is, the last two as medians of alternated runs
//   write N PATH      writes a scene file of N whole-number triangles spread over the picture
//   load PATH         a load as the viewer's Load button runs it (the file read while the table
//                     is listed, then the rest of the table) and the dialog's repaint, then the
//                     dialog's closing; run it in a fresh process, as a user's load is
//   header            the column header's text width, margins and the narrowest column that
//                     shows "x:=" whole
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/coordinate_text.h"
#include "scene/scene_reader.h"
#include "tests/support/spread_triangles.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

INT_PTR CALLBACK BenchDialogProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        viewerFlags.setHwndList(GetDlgItem(hwnd, 1004));
        viewerFlags.SetupVertexTable(viewerFlags.hwndList());
        return TRUE;
    }
    return FALSE;
}

// Handles what is waiting, so that the dialog is on the screen and drawn.
void Settle(HWND dialog) {
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        UpdateWindow(dialog);
    }
}

HWND OpenDialog() {
    const HWND dialog =
        CreateDialogParamA(GetModuleHandleA(nullptr), "Students", nullptr, BenchDialogProc, 0);
    if (dialog) Settle(dialog);
    return dialog;
}

struct FillWay {
    const char* name;
    bool redrawOff;
    bool itemCount;
    int rows;  // enough for a second or so
};

// Rows of text like a table's: whole numbers near zero.
double FillSeconds(const FillWay& way) {
    const HWND dialog = OpenDialog();
    if (!dialog) return -1;
    const HWND list = GetDlgItem(dialog, 1004);
    const Clock::time_point start = Clock::now();
    if (way.redrawOff) SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    if (way.itemCount) SendMessageA(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(way.rows), 0);
    char szTEMP[100];
    LVITEMA lvi{};
    lvi.mask = LVIF_TEXT;
    lvi.pszText = szTEMP;
    for (int r = 0; r < way.rows; ++r) {
        FormatCoordinate(r % 1000 - 500, szTEMP);
        lvi.iItem = r;
        lvi.iSubItem = 0;
        lvi.iItem = static_cast<int>(
            SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lvi)));
        for (int subItem = 1; subItem < 9; ++subItem) {
            FormatCoordinate(r % 1000 - 500 + subItem, szTEMP);
            lvi.iSubItem = subItem;
            SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lvi));
        }
    }
    if (way.redrawOff) SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    Settle(dialog);
    const double seconds = SecondsSince(start);
    DestroyWindow(dialog);
    return seconds;
}

int MeasureRows() {
    const FillWay ways[] = {
        {"as is", false, false, 400},
        {"LVM_SETITEMCOUNT", false, true, 400},
        {"WM_SETREDRAW (viewer)", true, false, 100000},
        {"both", true, true, 100000},
    };
    // The two quick ways alternate, ABBA, in rounds: a process's later fills find its heap
    // otherwise than its first.
    constexpr int kRounds = 3;
    std::vector<double> perRow[4];
    for (int w = 0; w < 2; ++w) perRow[w].push_back(FillSeconds(ways[w]) / ways[w].rows);
    for (int round = 0; round < kRounds; ++round) {
        for (int w : {2, 3, 3, 2}) perRow[w].push_back(FillSeconds(ways[w]) / ways[w].rows);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double reference = median(perRow[0]);
    for (int w = 0; w < 4; ++w) {
        if (perRow[w].front() < 0) {
            std::printf("cannot open the dialog\n");
            return 1;
        }
        const double m = median(perRow[w]);
        std::printf("%-22s %7d rows x %zu  %9.2f us a row (median)  %8.5f of as is\n", ways[w].name,
                    ways[w].rows, perRow[w].size(), m * 1e6, m / reference);
    }
    return 0;
}

// The viewer benchmark's scene: whole-number triangles spread over the picture.
int WriteScene(int triangles, const char* path) {
    std::ofstream out(path, std::ios::binary);
    out << "[at_first] 100 100 100\n[triangles]\n";
    support::SpreadTriangles(2024).Write(out, triangles);
    return out ? 0 : 1;
}

int MeasureLoad(const char* path) {
    const HWND dialog = OpenDialog();
    if (!dialog) return 1;
    const HWND list = viewerFlags.hwndList();
    const Clock::time_point start = Clock::now();
    if (!LoadScene(path, scene, viewerFlags.ListWhileLoading(list))) {
        std::printf("cannot read %s\n", path);
        return 1;
    }
    const double read = SecondsSince(start);
    viewerFlags.FillVertexTable(list);
    const double listed = SecondsSince(start);
    Settle(dialog);
    const double shown = SecondsSince(start);
    const auto rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    std::printf(
        "%d triangles: read (table listed alongside) %.3f s, listed %.3f s, "
        "shown %.3f s; %.2f us a row; %d rows\n",
        scene.TriangleCount(), read, listed, shown, shown / rows * 1e6, rows);
    // A dialog closed after the load takes its rows with it.
    const Clock::time_point closing = Clock::now();
    DestroyWindow(dialog);
    std::printf("  the dialog closed in %.3f s\n", SecondsSince(closing));
    return rows == scene.TriangleCount() ? 0 : 1;
}

// The header's pixels of column 0 at `width`, from the header's own device context.
std::vector<COLORREF> HeaderPixels(HWND list, HWND header, int width, int height) {
    SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
    RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    std::vector<COLORREF> pixels;
    const HDC dc = GetDC(header);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width - 2; ++x) pixels.push_back(GetPixel(dc, x, y));
    }
    ReleaseDC(header, dc);
    return pixels;
}

// What decides whether "x:=" fits a 30-pixel header: the text's width in the list view's font,
// the header's margins, and the narrowest column that shows the text whole, found by comparing
// the column's pixels with those of a wide column.
int MeasureHeader() {
    const HWND dialog = OpenDialog();
    if (!dialog) return 1;
    const HWND list = GetDlgItem(dialog, 1004);
    const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const auto font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    const HDC dc = GetDC(header);
    const HGDIOBJ old =
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SIZE text{}, dots{};
    GetTextExtentPoint32A(dc, "x:=", 3, &text);
    GetTextExtentPoint32A(dc, "...", 3, &dots);
    SelectObject(dc, old);
    // The dialog's font, 10 points at 96 dots an inch, in the faces Windows gives it.
    struct Face {
        const char* name;
        BYTE charset;
    };
    for (const Face& f :
         {Face{"Tahoma", ANSI_CHARSET}, Face{"Tahoma", RUSSIAN_CHARSET},
          Face{"MS Shell Dlg", RUSSIAN_CHARSET}, Face{"Microsoft Sans Serif", RUSSIAN_CHARSET}}) {
        const HFONT other = CreateFontA(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, f.charset, 0,
                                        0, 0, 0, f.name);
        const HGDIOBJ before = SelectObject(dc, other);
        char got[LF_FACESIZE] = {};
        GetTextFaceA(dc, sizeof got, got);
        SIZE size{};
        GetTextExtentPoint32A(dc, "x:=", 3, &size);
        std::printf("\"%s\" charset %d at -13: \"%s\", \"x:=\" %ld pixels\n", f.name, f.charset,
                    got, size.cx);
        SelectObject(dc, before);
        DeleteObject(other);
    }
    ReleaseDC(header, dc);
    RECT item{};
    SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    const auto margin = static_cast<int>(SendMessageA(header, HDM_GETBITMAPMARGIN, 0, 0));
    std::printf("list view font \"%s\", height %ld, average width %ld\n", face, metrics.tmHeight,
                metrics.tmAveCharWidth);
    std::printf(
        "\"x:=\" is %ld pixels wide, \"...\" %ld; header item %ld x %ld; bitmap margin %d; "
        "SM_CXEDGE %d\n",
        text.cx, dots.cx, item.right - item.left, item.bottom - item.top, margin,
        GetSystemMetrics(SM_CXEDGE));
    const int height = item.bottom - item.top;
    const std::vector<COLORREF> wide = HeaderPixels(list, header, 100, height);
    for (int width = 20; width <= 60; ++width) {
        const std::vector<COLORREF> narrow = HeaderPixels(list, header, width, height);
        bool same = true;
        for (int y = 0; y < height && same; ++y) {
            for (int x = 0; x < width - 2 && same; ++x) {
                same = narrow[static_cast<std::size_t>(y * (width - 2) + x)] ==
                       wide[static_cast<std::size_t>(y * 98 + x)];
            }
        }
        if (same) {
            std::printf("the narrowest column that shows \"x:=\" whole: %d pixels\n", width);
            break;
        }
    }
    DestroyWindow(dialog);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    InitCommonControls();
    appContext.setHInstance(GetModuleHandleA(nullptr));
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "rows" && argc == 2) return MeasureRows();
    if (command == "write" && argc == 4) return WriteScene(std::atoi(argv[2]), argv[3]);
    if (command == "load" && argc == 3) return MeasureLoad(argv[2]);
    if (command == "header" && argc == 2) return MeasureHeader();
    std::fprintf(stderr, "usage: list_fill_bench rows | write N PATH | load PATH | header\n");
    return 2;
}
