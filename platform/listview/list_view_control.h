// The list view control "SysListView32" in report mode: a QTableView over ListViewModel that
// answers the list-view messages the viewer sends. Texts arrive as CP1251 bytes and are kept
// as bytes; only the cells on screen are ever decoded.
//
// Messages handled:
//   LVM_SETEXTENDEDLISTVIEWSTYLE  wParam the bits to change (0: all), lParam their values;
//                                 grid lines and full-row selection reach the view; returns
//                                 the previous extended styles.
//   LVM_INSERTCOLUMNA             wParam the index (beyond the count appends), lParam an
//                                 LVCOLUMNA (header text, width in pixels); returns the new
//                                 column's index or -1.
//   LVM_INSERTITEMA               lParam an LVITEMA with sub-item 0; an index at or beyond the
//                                 row count appends, one inside inserts before it; returns
//                                 the new row's index or -1.
//   LVM_SETITEMA                  lParam an LVITEMA; sets the text of (item, sub-item);
//                                 TRUE, or FALSE when the cell does not exist.
//   LVM_DELETEALLITEMS            removes every row, keeping the columns; TRUE.
//   WM_SETREDRAW                  wParam FALSE holds the view's painting back, TRUE lets it
//                                 paint again (and repaints it); returns 0.
// Every other message returns 0. A missing record or text, a negative index or unknown mask
// bits are refused or ignored, never followed.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <QPointer>
#include <QString>

#include <cstddef>
#include <memory>

class QTableView;
class QWidget;

namespace platform {

class ListViewModel;

class ListViewControl {
public:
    explicit ListViewControl(QWidget* parent);
    ~ListViewControl();
    ListViewControl(const ListViewControl&) = delete;
    ListViewControl& operator=(const ListViewControl&) = delete;

    // The QTableView; it belongs to the parent given, and goes with this control too.
    QWidget* widget() const;
    // A list-view message sent to the control (texts in CP1251). Returns what the message
    // returns.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    int rowCount() const;
    int columnCount() const;
    // Decoded for display; empty for a cell that does not exist.
    QString cellText(int row, int column) const;
    QString headerText(int column) const;
    // The arena and indexes, for the benchmark.
    std::size_t memoryBytes() const;

private:
    LRESULT SetExtendedStyle(WPARAM mask, LPARAM styles);
    LRESULT InsertColumn(WPARAM index, const LVCOLUMNA* column);
    LRESULT InsertItem(const LVITEMA* item);
    // Inline: it is the message a table fill sends for almost every cell.
    inline LRESULT SetItem(const LVITEMA* item);
    void ApplyExtendedStyle();

    std::unique_ptr<ListViewModel> model_;
    QPointer<QTableView> view_;
    DWORD extendedStyle_ = 0;
};

}  // namespace platform
