// The vertex table of the control dialog: nine coordinate columns, one row per whole
// triangle, filled once from the scene as loaded.
#include <windows.h>
#include <commctrl.h>

#include "app/app_state.h"
#include "app/coordinate_text.h"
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
    char szTEMP[100];
    LVITEMA lvi{};
    lvi.mask = LVIF_TEXT;
    lvi.pszText = szTEMP;
    const VertexList& vertices = scene.Vertices();
    const int triangles = scene.TriangleCount();
    for (int r = 0; r < triangles; ++r) {
        const Vertex* corners = &vertices[static_cast<std::size_t>(r) * 3];
        FormatCoordinate(corners[0].x, szTEMP);
        // An index at the row count appends the row after those already present.
        lvi.iItem = r;
        lvi.iSubItem = 0;
        const auto row = static_cast<int>(
            SendMessageA(hwndList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lvi)));
        // A table that cannot grow any more keeps the rows it has.
        if (row < 0) {
            break;
        }
        lvi.iItem = row;
        for (int subItem = 1; subItem < kColumnCount; ++subItem) {
            FormatCoordinate(Coordinate(corners[subItem / 3], subItem % 3), szTEMP);
            lvi.iSubItem = subItem;
            SendMessageA(hwndList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lvi));
        }
    }
    return true;
}
