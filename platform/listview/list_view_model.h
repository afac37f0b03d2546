// The item model behind the list view: cells and headers of a report view, read straight
// from the compact cell table and decoded from CP1251 only when the view asks for a cell.
//
// Rows appended at the end are announced to the views lazily, in one batch on the next turn
// of the event loop (or when a view asks for more), because announcing a million rows one by
// one would take the views far longer than storing them. Changes to rows already announced
// are batched the same way; a row inserted among the announced ones is announced at once.
// The table's own counts and texts are exact after every call.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/listview/cell_table.h"

namespace platform {

class ListViewModel : public QAbstractTableModel {
public:
    explicit ListViewModel(QObject* parent = nullptr);

    // The table as the control sees it, announced or not.
    int rows() const { return cells_.rowCount(); }
    int columns() const { return static_cast<int>(headers_.size()); }
    std::string_view text(int row, int cell) const { return cells_.Text(row, cell); }
    QString header(int column) const;
    std::size_t memoryBytes() const { return cells_.MemoryBytes(); }

    // Inserts a column before `column` (clamped to the end) with a header already decoded;
    // returns its index, or -1 when memory runs out.
    int InsertColumn(int column, const QString& headerText);
    // Inserts a row before `row` (clamped to the end) whose first cell holds `text`; returns
    // its index, or -1 when memory runs out.
    int InsertRow(int row, std::string_view text);
    // The same for a NUL-terminated text (nullptr: empty).
    int InsertRow(int row, const char* text) {
        if (row >= 0 && row < rows()) return InsertRow(row, std::string_view(text ? text : ""));
        if (!cells_.AppendRow(text)) return -1;
        ScheduleFlush();
        return rows() - 1;
    }
    // Removes every row; the columns stay.
    void DeleteAllRows();
    // Sets a cell's text; false when the cell does not exist or memory runs out.
    bool SetCell(int row, int cell, std::string_view text);
    // The same for a NUL-terminated text (nullptr: empty).
    bool SetCell(int row, int cell, const char* text) {
        if (!cells_.SetCString(row, cell, text)) return false;
        NoteChanged(row, cell);
        return true;
    }
    bool HasCell(int row, int cell) const { return cells_.IsCell(row, cell); }
    // Tells the views everything not yet announced.
    void Flush();
    // Whether a cell's decoded text fits the cell as the view shows it; a text that does not
    // is offered whole as the cell's tooltip.
    using TextFits = std::function<bool(const QModelIndex& index, const QString& text)>;
    void SetTextFits(TextFits fits) { textFits_ = std::move(fits); }
    // Called once rows appended at the end have been announced to the views.
    void SetRowsAnnounced(std::function<void()> announced) {
        rowsAnnounced_ = std::move(announced);
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void ScheduleFlush() {
        if (!flushScheduled_) ScheduleFlushNow();
    }
    void ScheduleFlushNow();
    // Rows not yet announced are told of whole when they are.
    void NoteChanged(int row, int cell) {
        if (row < announcedRows_ && cell < columns()) NoteAnnouncedChange(row);
    }
    void NoteAnnouncedChange(int row);

    CellTable cells_;
    std::vector<QString> headers_;
    TextFits textFits_;
    std::function<void()> rowsAnnounced_;
    int announcedRows_ = 0;
    int changedFirst_ = -1;  // announced rows changed since the last flush, first to last
    int changedLast_ = -1;
    bool flushScheduled_ = false;
    bool flushing_ = false;
};

}  // namespace platform
