// The vertex table of the control dialog: nine coordinate columns, one row per whole
// triangle, filled once from the scene as loaded. The texts of a block of rows are formatted by
// the worker pool while this thread hands the block before it to the list view, cell by cell.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "app/app_state.h"
#include "app/coordinate_text.h"
#include "parallel/worker_pool.h"
#include "scene/scene_model.h"

namespace {

constexpr int kColumnCount = 9;
constexpr int kColumnWidth = 30;

// The list view takes non-const text pointers, as its records serve both directions.
char szHeaderX[] = "x:=";
char szHeaderY[] = "y:=";
char szHeaderZ[] = "z:=";
char* const kHeaders[kColumnCount] = {szHeaderX, szHeaderY, szHeaderZ, szHeaderX, szHeaderY,
                                      szHeaderZ, szHeaderX, szHeaderY, szHeaderZ};

double Coordinate(const Vertex& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Rows formatted ahead of the list view; two blocks of them take about 1.5 MB.
constexpr int kBlockRows = 8192;
// A cell's slot: room for the formatter to write whole words, which is quicker than exact fits.
constexpr std::size_t kCellSlot = 16;
constexpr std::size_t kRowText = kColumnCount * kCellSlot;

// The texts of rows [first, first + rows), each cell in a slot of its own.
void FormatRows(const Vertex* vertices, int first, int rows, char* texts) {
    for (int r = 0; r < rows; ++r) {
        const Vertex* corners = vertices + static_cast<std::size_t>(first + r) * 3;
        char* row = texts + static_cast<std::size_t>(r) * kRowText;
        for (int column = 0; column < kColumnCount; ++column) {
            FormatCoordinate(Coordinate(corners[column / 3], column % 3),
                             row + static_cast<std::size_t>(column) * kCellSlot, kCellSlot);
        }
    }
}

}  // namespace

bool ViewerFlags::SetupVertexTable(HWND hwndList) {
    SendMessageA(hwndList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    LVCOLUMNA lvc{};
    lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    lvc.fmt = LVCFMT_LEFT;
    lvc.cx = kColumnWidth;
    for (int column = 0; column < kColumnCount; ++column) {
        lvc.pszText = kHeaders[column];
        SendMessageA(hwndList, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&lvc));
    }
    return true;
}

bool ViewerFlags::FillVertexTable(HWND hwndList) {
    const Vertex* vertices = scene.Vertices().data();
    const int triangles = scene.TriangleCount();

    // Sends one row's texts; false when the table cannot grow any more, which keeps the rows
    // it has.
    auto sendRow = [hwndList](int r, char* szTEMP) {
        LVITEMA lvi{};
        lvi.mask = LVIF_TEXT;
        // An index at the row count appends the row after those already present.
        lvi.iItem = r;
        lvi.iSubItem = 0;
        lvi.pszText = szTEMP;
        const auto row = static_cast<int>(
            SendMessageA(hwndList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lvi)));
        if (row < 0) return false;
        lvi.iItem = row;
        for (int subItem = 1; subItem < kColumnCount; ++subItem) {
            lvi.iSubItem = subItem;
            lvi.pszText = szTEMP + static_cast<std::size_t>(subItem) * kCellSlot;
            SendMessageA(hwndList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lvi));
        }
        return true;
    };

    std::vector<char> ready;
    std::vector<char> next;
    try {
        ready.resize(static_cast<std::size_t>(std::min(triangles, kBlockRows)) * kRowText);
        next.resize(ready.size());
    } catch (const std::bad_alloc&) {
        // Without room for the blocks, each row is formatted here as it is sent.
        char szTEMP[kRowText];
        for (int r = 0; r < triangles; ++r) {
            FormatRows(vertices, r, 1, szTEMP);
            if (!sendRow(r, szTEMP)) break;
        }
        return true;
    }

    parallel::WorkerPool& pool = parallel::SharedWorkerPool();
    const int parts = 2 * pool.Threads();
    // Formats block `first` into `texts`, spread over the pool.
    auto formatBlock = [&](int first, std::vector<char>& texts) {
        const int rows = std::min(kBlockRows, triangles - first);
        return [&texts, vertices, first, rows, parts](int part) {
            const int from = rows * part / parts;
            const int to = rows * (part + 1) / parts;
            FormatRows(vertices, first + from, to - from,
                       texts.data() + static_cast<std::size_t>(from) * kRowText);
        };
    };
    bool growing = true;
    auto sendBlock = [&](int first, std::vector<char>& texts) {
        const int rows = std::min(kBlockRows, triangles - first);
        for (int r = 0; r < rows && growing; ++r) {
            growing = sendRow(first + r, texts.data() + static_cast<std::size_t>(r) * kRowText);
        }
    };

    if (triangles > 0) pool.Run(parts, formatBlock(0, ready));
    for (int first = 0; first < triangles && growing; first += kBlockRows) {
        const int following = first + kBlockRows;
        if (following < triangles) {
            pool.Run(parts, formatBlock(following, next), [&] { sendBlock(first, ready); });
        } else {
            sendBlock(first, ready);
        }
        ready.swap(next);
    }
    return true;
}
