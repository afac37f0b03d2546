// The vertex table of the control dialog: nine coordinate columns, one row per whole triangle,
// filled from the scene as loaded (see vertex_table_fill.h).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <new>

#include "app/app_state.h"
#include "app/coordinate_text.h"
#include "app/vertex_table_fill.h"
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

// A cell's slot: room for the formatter to write whole words, which is quicker than exact fits.
constexpr std::size_t kCellSlot = COORDINATE_SLOT_SIZE;
constexpr std::size_t kRowText = kColumnCount * kCellSlot;
// Rows one task formats.
constexpr int kPieceRows = 2048;
// The ring holds the rows being sent and those being formatted after them, about 9 MB: more
// than a window of the reader brings. A step formats at most half of it, so that the other half
// can be sent meanwhile.
constexpr int kRingRows = 32 * kPieceRows;
constexpr int kStepRows = kRingRows / 2;

// The texts of rows [first, first + rows), each cell in a slot of its own.
void FormatRows(const Vertex* vertices, int first, int rows, char* texts) {
    const WholeCoordinateTexts& wholes = WholeCoordinateTexts::Get();
    for (int r = 0; r < rows; ++r) {
        const Vertex* corners = vertices + static_cast<std::size_t>(first + r) * 3;
        char* row = texts + static_cast<std::size_t>(r) * kRowText;
        for (int column = 0; column < kColumnCount; ++column) {
            const double value = Coordinate(corners[column / 3], column % 3);
            char* const slot = row + static_cast<std::size_t>(column) * kCellSlot;
            if (!wholes.Copy(value, slot)) FormatCoordinate(value, slot, kCellSlot);
        }
    }
}

// Sends one row's texts; false when the table cannot grow any more, which keeps the rows it has.
bool SendRow(HWND hwndList, int r, char* szTEMP) {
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
}

int WholeTriangles(std::size_t triangles) {
    return static_cast<int>(std::min<std::size_t>(triangles, INT_MAX));
}

}  // namespace

VertexTableFill::VertexTableFill(HWND hwndList) : hwndList_(hwndList) {}

bool VertexTableFill::HaveRing() {
    if (ring_ == nullptr && !ringRefused_) {
        // Left unwritten: each slot is formatted before it is sent, and clearing 9 MB here, on
        // the loading thread, would only delay the listing.
        ring_.reset(new (std::nothrow) char[static_cast<std::size_t>(kRingRows) * kRowText]);
        ringRefused_ = ring_ == nullptr;
    }
    return ring_ != nullptr;
}

char* VertexTableFill::RowText(int row) {
    return ring_.get() + static_cast<std::size_t>(row % kRingRows) * kRowText;
}

int VertexTableFill::Plan(std::size_t triangles) {
    // The last step's tasks have all run.
    formatted_ = planned_;
    vertices_ = scene.Vertices().data();
    // The ring is taken once the reader has sized the vertex list for the whole file.
    if (triangles == 0 || !growing_ || !HaveRing()) return 0;
    // Not past the rows still to be sent, whose texts hold the rest of the ring.
    const int limit =
        std::min({WholeTriangles(triangles), formatted_ + kStepRows, sent_ + kRingRows});
    planned_ = std::max(formatted_, limit);
    if (planned_ == formatted_) return 0;
    // Pieces lie on multiples of kPieceRows, so that none wraps around the ring.
    firstPiece_ = formatted_ / kPieceRows;
    return (planned_ - 1) / kPieceRows + 1 - firstPiece_;
}

void VertexTableFill::Task(int index) {
    const int piece = firstPiece_ + index;
    const int from = std::max(piece * kPieceRows, formatted_);
    const int to = std::min((piece + 1) * kPieceRows, planned_);
    FormatRows(vertices_, from, to - from, RowText(from));
}

void VertexTableFill::HoldDrawing() {
    if (drawingHeld_) return;
    drawingHeld_ = true;
    // A list view repaints and lays out its rows as each one arrives unless told otherwise:
    // under Wine that is about 9 ms a row, against 13 us with its drawing held back. (Telling
    // it the count beforehand, LVM_SETITEMCOUNT, buys nothing measurable there.)
    SendMessageA(hwndList_, WM_SETREDRAW, FALSE, 0);
}

void VertexTableFill::ShowRows() {
    if (!drawingHeld_) return;
    drawingHeld_ = false;
    SendMessageA(hwndList_, WM_SETREDRAW, TRUE, 0);
}

void VertexTableFill::Own() {
    if (growing_ && sent_ < formatted_) HoldDrawing();
    while (growing_ && sent_ < formatted_) {
        growing_ = SendRow(hwndList_, sent_, RowText(sent_));
        if (growing_) ++sent_;
    }
}

void VertexTableFill::Rest() {
    const int triangles = scene.TriangleCount();
    if (sent_ < triangles) HoldDrawing();
    RestOfRows(triangles);
    ShowRows();
}

void VertexTableFill::RestOfRows(int triangles) {
    if (!HaveRing()) {
        // Without room for the ring, each row is formatted here as it is sent.
        const Vertex* vertices = scene.Vertices().data();
        char szTEMP[kRowText];
        for (; growing_ && sent_ < triangles; ++sent_) {
            FormatRows(vertices, sent_, 1, szTEMP);
            growing_ = SendRow(hwndList_, sent_, szTEMP);
        }
        return;
    }
    parallel::WorkerPool& pool = parallel::SharedWorkerPool();
    // A table that takes no more rows ends the listing before any more is handed out.
    while (growing_) {
        const int tasks = Plan(static_cast<std::size_t>(triangles));
        if (tasks == 0 && sent_ == formatted_) break;
        pool.Run(
            tasks, [this](int index) { Task(index); }, [this] { Own(); });
    }
}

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

ViewerFlags::ViewerFlags()
    : fileChosen_(false), dialogClosed_(false), pictureReady_(false), hwndList_(nullptr) {}

ViewerFlags::~ViewerFlags() = default;

LoadCompanion* ViewerFlags::ListWhileLoading(HWND hwndList) {
    try {
        listing_ = std::make_unique<VertexTableFill>(hwndList);
    } catch (const std::bad_alloc&) {
        listing_.reset();
    }
    return listing_.get();
}

void ViewerFlags::WithdrawListing(HWND hwndList) {
    const std::unique_ptr<VertexTableFill> fill = std::move(listing_);
    if (fill != nullptr && fill->Lists(hwndList) && fill->Listed() > 0) {
        SendMessageA(hwndList, LVM_DELETEALLITEMS, 0, 0);
    }
    if (fill != nullptr) fill->ShowRows();
}

bool ViewerFlags::FillVertexTable(HWND hwndList) {
    // The listing the load began goes on; another table is listed from its first row. A fill
    // takes memory only once it lists.
    const std::unique_ptr<VertexTableFill> begun = std::move(listing_);
    VertexTableFill fresh(hwndList);
    (begun != nullptr && begun->Lists(hwndList) ? *begun : fresh).Rest();
    return true;
}
