// The list view's widget: a QTableView whose rows all have one height and are placed by
// arithmetic, row r at r times that height. Qt's row header, which a QTableView asks for every
// row's place, keeps eight bytes for each row and notes each one as it is announced (about 7.5
// ns a row, 75 ms for ten million, on the thread that loads the table, with nothing else to do
// meanwhile); this view gives that header no rows at all, and answers the questions it would
// have answered itself: which rows are on screen, where a cell is, which cell is at a point, how
// far the rows scroll, what a key moves to. Columns are the table's few, and stay with Qt's
// column header (widths, order, scrolling by pixels). Rows are never hidden or resized.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>

namespace platform {

class ReportView : public QTableView {
public:
    explicit ReportView(QWidget* parent);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // What the row header is given instead of the table.
    class NoRows : public QAbstractTableModel {
    public:
        int rowCount(const QModelIndex&) const override { return 0; }
        int columnCount(const QModelIndex&) const override { return 0; }
        QVariant data(const QModelIndex&, int) const override { return {}; }
    };

    int RowHeight() const;
    int Rows() const;
    int FirstRow() const;
    // Whole rows the viewport holds, at least one.
    int RowsShown() const;
    // The top of a row in the viewport, kept within int far away from it.
    int RowTop(int row) const;
    int GridWidth() const { return showGrid() ? 1 : 0; }
    // The row at a height from the top of the first row, within the rows.
    int PageRow(std::int64_t y) const;

    NoRows noRows_;
    bool laying_ = false;
};

}  // namespace platform
