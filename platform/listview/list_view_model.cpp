/*
 * Rows and texts are stored at once, while the views are told later. What they have not heard yet
 * is held as the gap between announcedRows_ and rows() and as the span changedFirst_ to
 * changedLast_. Flush sends both, either from a queued call or because a view calls fetchMore.
 * Towards the views, rowCount and data go by announcedRows_, so the model agrees with its signals.
 * Inserting a column, or a row among announced ones, flushes first, so that the new index means
 * the same to the table and to the views.
 */
#include "platform/listview/list_view_model.h"

#include "platform/text/ansi_text.h"

#include <QMetaObject>

namespace platform {

namespace {

constexpr int kLeftAligned = Qt::AlignLeft | Qt::AlignVCenter;

}  // namespace

ListViewModel::ListViewModel(QObject* parent) : QAbstractTableModel(parent) {}

QString ListViewModel::header(int column) const {
    if (column < 0 || column >= columns()) return {};
    return headers_[static_cast<std::size_t>(column)];
}

int ListViewModel::InsertColumn(int column, const QString& headerText) {
    if (column < 0 || column > columns()) column = columns();
    // The first column shows the rows' own texts, which exist already.
    const bool newCells = columns() > 0;
    // Between the begin and end calls an insertion can no longer be given up, so a lack of memory
    // has to show here.
    if (newCells && !cells_.ReserveSlot()) return -1;
    Flush();
    beginInsertColumns(QModelIndex(), column, column);
    if (newCells) cells_.InsertSlot(column);
    headers_.insert(headers_.begin() + column, headerText);
    endInsertColumns();
    return column;
}

int ListViewModel::InsertRow(int row, std::string_view text) {
    if (row < 0 || row > rows()) row = rows();
    if (!cells_.ReserveRow(text.size())) return -1;
    // With 10 rows announced and 15 stored, a row put in at 12 shifts only rows that the views
    // have not heard of.
    if (row >= announcedRows_) {
        cells_.InsertRow(row);
        cells_.SetText(row, 0, text);
        ScheduleFlush();
        return row;
    }
    // Rows after it move down in the views, so they must hear of it now.
    Flush();
    beginInsertRows(QModelIndex(), row, row);
    cells_.InsertRow(row);
    cells_.SetText(row, 0, text);
    // Flush has raised the count to all stored rows, say 15; the new row makes it 16 before
    // endInsertRows lets the views ask again.
    ++announcedRows_;
    endInsertRows();
    return row;
}

void ListViewModel::DeleteAllRows() {
    beginResetModel();
    cells_.DeleteAllRows();
    announcedRows_ = 0;
    // The reset makes the views read everything afresh; a flush still queued finds only what was
    // added after it.
    changedFirst_ = changedLast_ = -1;
    endResetModel();
}

bool ListViewModel::SetCell(int row, int cell, std::string_view text) {
    if (!cells_.SetText(row, cell, text)) return false;
    NoteChanged(row, cell);
    return true;
}

// One span covers all changes: rows 3 and 900 are later reported as 3 to 900.
void ListViewModel::NoteAnnouncedChange(int row) {
    if (changedFirst_ < 0 || row < changedFirst_) changedFirst_ = row;
    if (row > changedLast_) changedLast_ = row;
    ScheduleFlush();
}

void ListViewModel::ScheduleFlushNow() {
    flushScheduled_ = true;
    // With the model as context, the queued call is dropped if the model is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { Flush(); }, Qt::QueuedConnection);
}

void ListViewModel::Flush() {
    // Views that hear of new rows may ask for more at once; they are being given all there is.
    if (flushing_) return;
    flushing_ = true;
    // This flag and the span below are cleared before any signal goes out, so a change made by a
    // listener is kept for another flush.
    flushScheduled_ = false;
    if (changedFirst_ >= 0) {
        const int first = changedFirst_;
        const int last = changedLast_;
        changedFirst_ = changedLast_ = -1;
        if (columns() > 0) {
            emit dataChanged(index(first, 0), index(last, columns() - 1), {Qt::DisplayRole});
        }
    }
    if (announcedRows_ < rows()) {
        beginInsertRows(QModelIndex(), announcedRows_, rows() - 1);
        announcedRows_ = rows();
        endInsertRows();
        // flushing_ is still set here, so a layout done by the callback cannot start a second
        // announcement.
        if (rowsAnnounced_) rowsAnnounced_();
    }
    flushing_ = false;
}

int ListViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : announcedRows_;
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns();
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= announcedRows_ || index.column() >= columns()) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const std::string_view bytes = cells_.Text(index.row(), index.column());
        QString text = DecodeAnsi(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // Without a textFits_ function no tooltip is offered at all.
        if (role == Qt::ToolTipRole && (!textFits_ || textFits_(index, text))) return {};
        return text;
    }
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    return {};
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no header of their own, not even a number.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns()) return {};
    if (role == Qt::DisplayRole) return headers_[static_cast<std::size_t>(section)];
    if (role == Qt::TextAlignmentRole) return kLeftAligned;
    return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool ListViewModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !flushing_ && announcedRows_ < rows();
}

void ListViewModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) Flush();
}

}  // namespace platform
