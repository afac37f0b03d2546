#include "platform/listview/list_view_control.h"

#include "platform/listview/list_view_model.h"
#include "platform/listview/report_view.h"
#include "platform/text/ansi_text.h"

#include <commctrl.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <cstring>
#include <limits>
#include <new>
#include <string_view>

namespace platform {

namespace {

// Keeps the sum of a few columns' widths far from int's range inside the header.
constexpr int kMaxColumnWidth = 32767;
// Space above and below a row's text, as list views leave it.
constexpr int kRowPadding = 4;

}  // namespace

ListViewControl::ListViewControl(QWidget* parent)
    : model_(std::make_unique<ListViewModel>()), view_(new ReportView(parent)) {
    QTableView* view = view_.data();
    view->setModel(model_.get());
    // The columns are narrow (30 pixels for the coordinates): what the view cuts short with an
    // ellipsis, the tooltip shows whole. The item delegate keeps this margin on either side.
    model_->SetTextFits([view = view_](const QModelIndex& index, const QString& text) {
        if (!view) return true;
        const int margin =
            view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        return view->fontMetrics().horizontalAdvance(text) <=
               view->visualRect(index).width() - 2 * margin;
    });
    // The rows of a fill come in one batch, which gives the view a scroll bar: laid out at
    // once, the view shows it before its first paint of the rows, instead of painting them
    // again, narrower, once the scroll bar's queued showing comes round.
    model_->SetRowsAnnounced([view = view_] {
        if (!view) return;
        view->doItemsLayout();
        QCoreApplication::sendPostedEvents(view, QEvent::MetaCall);
    });
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    view->setTabKeyNavigation(false);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    // Fixed, equal rows let the view place a million of them without measuring any.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(view->fontMetrics().height() + kRowPadding);

    QHeaderView* columns = view->horizontalHeader();
    columns->setMinimumSectionSize(0);
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ApplyExtendedStyle();
}

ListViewControl::~ListViewControl() {
    // The view may already have gone with its parent; otherwise it goes before its model.
    delete view_.data();
}

QWidget* ListViewControl::widget() const { return view_.data(); }

inline LRESULT ListViewControl::SetItem(const LVITEMA* item) {
    if (!item) return FALSE;
    // Setting a cell checks that it exists; a record without text only asks.
    const bool done = (item->mask & LVIF_TEXT) != 0
                          ? model_->SetCell(item->iItem, item->iSubItem, item->pszText)
                          : model_->HasCell(item->iItem, item->iSubItem);
    return done ? TRUE : FALSE;
}

LRESULT ListViewControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The cells report a lack of memory themselves; what Qt needs for the views may still run
    // out, and then the message fails as a full table's does.
    try {
        switch (message) {
        case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(wParam, lParam);
        case LVM_INSERTCOLUMNA:
            return InsertColumn(wParam, reinterpret_cast<const LVCOLUMNA*>(lParam));
        case LVM_INSERTITEMA: return InsertItem(reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_SETITEMA: return SetItem(reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_DELETEALLITEMS: model_->DeleteAllRows(); return TRUE;
        case WM_SETREDRAW:
            if (view_) view_->setUpdatesEnabled(wParam != FALSE);
            return 0;
        default: return 0;
        }
    } catch (const std::bad_alloc&) {
        return message == LVM_INSERTITEMA || message == LVM_INSERTCOLUMNA ? -1 : 0;
    }
}

LRESULT ListViewControl::SetExtendedStyle(WPARAM mask, LPARAM styles) {
    const DWORD previous = extendedStyle_;
    const DWORD bits = mask == 0 ? ~DWORD{0} : static_cast<DWORD>(mask);
    extendedStyle_ = (previous & ~bits) | (static_cast<DWORD>(styles) & bits);
    ApplyExtendedStyle();
    return static_cast<LRESULT>(previous);
}

void ListViewControl::ApplyExtendedStyle() {
    if (!view_) return;
    view_->setShowGrid((extendedStyle_ & LVS_EX_GRIDLINES) != 0);
    view_->setSelectionBehavior((extendedStyle_ & LVS_EX_FULLROWSELECT) != 0
                                    ? QAbstractItemView::SelectRows
                                    : QAbstractItemView::SelectItems);
}

LRESULT ListViewControl::InsertColumn(WPARAM index, const LVCOLUMNA* column) {
    if (!column || index > static_cast<WPARAM>(std::numeric_limits<int>::max())) return -1;
    const QString header =
        (column->mask & LVCF_TEXT) != 0 ? DecodeAnsi(column->pszText) : QString();
    const int at = model_->InsertColumn(static_cast<int>(index), header);
    if (at >= 0 && view_ && (column->mask & LVCF_WIDTH) != 0) {
        const int width = column->cx < 0                 ? 0
                          : column->cx > kMaxColumnWidth ? kMaxColumnWidth
                                                         : column->cx;
        view_->setColumnWidth(at, width);
    }
    return at;
}

LRESULT ListViewControl::InsertItem(const LVITEMA* item) {
    if (!item || item->iItem < 0 || item->iSubItem != 0) return -1;
    const char* text = (item->mask & LVIF_TEXT) != 0 ? item->pszText : nullptr;
    return model_->InsertRow(item->iItem, text);
}

int ListViewControl::rowCount() const { return model_->rows(); }

int ListViewControl::columnCount() const { return model_->columns(); }

QString ListViewControl::cellText(int row, int column) const {
    const std::string_view bytes = model_->text(row, column);
    return DecodeAnsi(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString ListViewControl::headerText(int column) const { return model_->header(column); }

std::size_t ListViewControl::memoryBytes() const { return model_->memoryBytes(); }

}  // namespace platform
