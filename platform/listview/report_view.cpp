/*
 * Draws and navigates a table whose rows all have one height, so that a row's place follows from
 * arithmetic instead of from a row header with a section for each row. The vertical scroll bar
 * counts rows, and its value is the row at the viewport's top; RowTop, indexAt, selection and
 * painting all start from it. Columns still come from the horizontal header, in pixels. Row
 * changes in the model schedule a layout, and updateGeometries then sets the margins, headers and
 * scroll ranges that the other methods rely on.
 */
#include "platform/listview/report_view.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// Rows far outside the viewport are placed this far out, which keeps every sum inside int.
constexpr std::int64_t kFarAway = 1 << 24;

}  // namespace

ReportView::ReportView(QWidget* parent) : QTableView(parent) {
    // The table's corner button sits where the two headers meet; with no row header shown it has
    // no place, and this view lays out the headers itself.
    for (QAbstractButton* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        corner->hide();
    }
}

void ReportView::setModel(QAbstractItemModel* model) {
    QTableView::setModel(model);
    // This has to follow the base call, which gives the model to both headers.
    verticalHeader()->setModel(&noRows_);
    if (model == nullptr) return;
    // The row header no longer hears of the rows, so the view lays itself out when they change.
    const auto relayout = [this] { scheduleDelayedItemsLayout(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, relayout);
    connect(model, &QAbstractItemModel::rowsRemoved, this, relayout);
    connect(model, &QAbstractItemModel::modelReset, this, relayout);
    connect(model, &QAbstractItemModel::layoutChanged, this, relayout);
}

// At least 1, because the other methods divide by it.
int ReportView::RowHeight() const { return std::max(1, verticalHeader()->defaultSectionSize()); }

int ReportView::Rows() const { return model() == nullptr ? 0 : model()->rowCount(rootIndex()); }

int ReportView::FirstRow() const { return verticalScrollBar()->value(); }

// Counts whole rows: 105 pixels hold five rows of 20, and the strip of a sixth is left out. A
// viewport lower than one row still counts as one.
int ReportView::RowsShown() const { return std::max(1, viewport()->height() / RowHeight()); }

int ReportView::RowTop(int row) const {
    // The product is taken in 64 bits before it is clamped: row 200,000,000 at 20 pixels would lie
    // at 4,000,000,000, beyond int.
    const std::int64_t top = (static_cast<std::int64_t>(row) - FirstRow()) * RowHeight();
    return static_cast<int>(std::clamp(top, -kFarAway, kFarAway));
}

// Here y is measured from the top of row 0, not of the viewport. There must be at least one row,
// or the upper bound of the clamp would fall below the lower; moveCursor checks that first.
int ReportView::PageRow(std::int64_t y) const {
    return static_cast<int>(std::clamp<std::int64_t>(y < 0 ? 0 : y / RowHeight(), 0, Rows() - 1));
}

int ReportView::verticalOffset() const {
    const std::int64_t offset = static_cast<std::int64_t>(FirstRow()) * RowHeight();
    // The cap is 1,073,741,824, which int still holds; scroll positions beyond it all report the
    // same offset.
    return static_cast<int>(std::min<std::int64_t>(offset, kFarAway * 64));
}

QRect ReportView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex()) return {};
    const QHeaderView* columns = horizontalHeader();
    // The grid's share is left out of the right and bottom edges, just as paintEvent leaves it out
    // of the rectangle it gives the delegate.
    return QRect(columns->sectionViewportPosition(index.column()), RowTop(index.row()),
                 columns->sectionSize(index.column()) - GridWidth(), RowHeight() - GridWidth());
}

QModelIndex ReportView::indexAt(const QPoint& point) const {
    // A negative y is refused before the division, since -5 / 20 rounds to 0 and would hit the
    // first row shown. With row 100 on top, y = 45 gives row 102.
    if (model() == nullptr || point.y() < 0) return {};
    const std::int64_t row = FirstRow() + point.y() / RowHeight();
    const int column = horizontalHeader()->logicalIndexAt(point.x());
    if (row >= Rows() || column < 0) return {};
    return model()->index(static_cast<int>(row), column, rootIndex());
}

void ReportView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || index.model() != model()) return;
    const int shown = RowsShown();
    const int row = index.row();
    int first = FirstRow();
    switch (hint) {
    case PositionAtTop: first = row; break;
    case PositionAtBottom: first = row - shown + 1; break;
    case PositionAtCenter:
        // As many rows above it as fit, with it, in the upper half.
        first = row - std::max(0, viewport()->height() / 2 / RowHeight() - 1);
        break;
    case EnsureVisible:
    default:
        if (row < first) {
            first = row;
        } else if (row >= first + shown) {
            // Scrolls just far enough to make the row the last whole one: with 10 rows shown from
            // 100, row 112 moves the first to 103.
            first = row - shown + 1;
        }
        break;
    }
    // The scroll bar clamps the value to its range, so a first row below 0 or past the last page
    // needs no check above.
    verticalScrollBar()->setValue(first);
    // Columns scroll by pixels, as the column header places them.
    const QHeaderView* columns = horizontalHeader();
    // Positions are counted from the start of the first column, not from the viewport's edge, so
    // they compare directly with the scroll bar's value.
    const int left = columns->sectionPosition(index.column());
    const int right = left + columns->sectionSize(index.column());
    QScrollBar* across = horizontalScrollBar();
    const int width = viewport()->width();
    if (left < across->value()) {
        across->setValue(left);
    } else if (right > across->value() + width) {
        // A column wider than the viewport is shown from its left edge: for 300 to 900 in a width
        // of 400, min(300, 500) gives 300.
        across->setValue(std::min(left, right - width));
    }
    update(index);
}

// Works in visual column order, which differs from the model's once columns are moved, and turns
// the result back into a logical column at the end.
QModelIndex ReportView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QHeaderView* columns = horizontalHeader();
    const int rows = Rows();
    const int count = columns->count();
    if (model() == nullptr || rows == 0 || count == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, columns->logicalIndex(0), rootIndex());
    int row = current.row();
    int visual = columns->visualIndex(current.column());
    // Finds the next column that is not hidden, or returns `from` when there is none, which
    // MoveNext and MovePrevious take as the end of the row. Starting from -1 or `count` yields the
    // first or last shown column.
    const auto nextShown = [&](int from, int step) {
        for (int v = from + step; v >= 0 && v < count; v += step) {
            if (!columns->isSectionHidden(columns->logicalIndex(v))) return v;
        }
        return from;
    };
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    switch (action) {
    case MoveUp: row -= 1; break;
    case MoveDown: row += 1; break;
    // A page is the viewport's height, down from the cell's top or up from its bottom.
    case MovePageUp:
        // From row 10, with 20-pixel rows, a grid width of 1 and a viewport of 100, this is 220 -
        // 1 - 1 - 100 = 118, which lies in row 5.
        row = PageRow(static_cast<std::int64_t>(row + 1) * RowHeight() - GridWidth() - 1 -
                      viewport()->height());
        break;
    case MovePageDown:
        // With the same sizes, row 10 gives 200 + 100 = 300, the top of row 15.
        row = PageRow(static_cast<std::int64_t>(row) * RowHeight() + viewport()->height());
        break;
    case MoveLeft: visual = nextShown(visual, -1); break;
    case MoveRight: visual = nextShown(visual, 1); break;
    case MoveHome:
        if (control) row = 0;
        visual = nextShown(-1, 1);
        break;
    case MoveEnd:
        if (control) row = rows - 1;
        visual = nextShown(count, -1);
        break;
    case MoveNext:
        // Past the last shown column the cursor wraps to the first one of the next row; in the
        // last row it stays where it is.
        if (nextShown(visual, 1) != visual) {
            visual = nextShown(visual, 1);
        } else if (row + 1 < rows) {
            ++row;
            visual = nextShown(-1, 1);
        }
        break;
    case MovePrevious:
        if (nextShown(visual, -1) != visual) {
            visual = nextShown(visual, -1);
        } else if (row > 0) {
            --row;
            visual = nextShown(count, -1);
        }
        break;
    }
    // Up and down add or subtract without a check, so this is what holds the cursor at the first
    // and last row.
    row = std::clamp(row, 0, rows - 1);
    return model()->index(row, columns->logicalIndex(visual), rootIndex());
}

void ReportView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr || model() == nullptr || Rows() == 0) return;
    // A rectangle of negative width or height is turned round, so that its top comes before its
    // bottom.
    const QRect area = rect.normalized();
    const QHeaderView* columns = horizontalHeader();
    const auto columnAt = [columns](int x) {
        const int column = columns->logicalIndexAt(x);
        if (column >= 0) return column;
        // Past either end of the columns: the nearest one.
        return x < 0 ? columns->logicalIndex(0) : columns->logicalIndex(columns->count() - 1);
    };
    const auto rowAt = [this](int y) {
        // Above the viewport this gives the row just before the first one shown, where plain
        // division would round a small negative y to the first row itself.
        const std::int64_t row = FirstRow() + (y < 0 ? -1 : y / RowHeight());
        return static_cast<int>(std::clamp<std::int64_t>(row, 0, Rows() - 1));
    };
    const int top = rowAt(area.top()), bottom = rowAt(area.bottom());
    int left = columnAt(area.left()), right = columnAt(area.right());
    // In a right-to-left layout the column at the left edge has the higher visual index, so the
    // two change places.
    if (columns->visualIndex(left) > columns->visualIndex(right)) std::swap(left, right);
    const QModelIndex topLeft = model()->index(top, left, rootIndex());
    const QModelIndex bottomRight = model()->index(bottom, right, rootIndex());
    selectionModel()->select(QItemSelection(topLeft, bottomRight), command);
}

QRegion ReportView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const int first = FirstRow();
    // RowsShown leaves out a partly visible last row; as this bound is inclusive, that row is
    // covered too.
    const int last = first + RowsShown();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.model() != model()) continue;
        // Cutting the range to the rows on screen keeps the region small, however many rows are
        // selected.
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom) continue;
        const QHeaderView* columns = horizontalHeader();
        // The span starts out empty and widens with each column. After columns are moved it can
        // also take in ones between them that are not selected, which only means more repainting.
        int left = viewport()->width(), right = 0;
        for (int column = range.left(); column <= range.right(); ++column) {
            const int x = columns->sectionViewportPosition(column);
            left = std::min(left, x);
            right = std::max(right, x + columns->sectionSize(column));
        }
        if (left < right) {
            region += QRect(left, RowTop(top), right - left, (bottom - top + 1) * RowHeight());
        }
    }
    return region;
}

void ReportView::updateGeometries() {
    // Setting the margins and ranges resizes the viewport, which lays the view out again.
    if (laying_) return;
    laying_ = true;
    QHeaderView* columns = horizontalHeader();
    int headerHeight = 0;
    if (!columns->isHidden()) {
        headerHeight = std::min(std::max(columns->minimumHeight(), columns->sizeHint().height()),
                                columns->maximumHeight());
    }
    // The margin makes room for the column header. It shrinks the viewport, so the viewport's
    // geometry and the number of rows shown are read after it.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect place = viewport()->geometry();
    columns->setGeometry(place.left(), place.top() - headerHeight, place.width(), headerHeight);
    verticalHeader()->setGeometry(place.left(), place.top(), 0, place.height());

    const int shown = RowsShown();
    QScrollBar* down = verticalScrollBar();
    // The range ends where the last page is full: 1000 rows with 10 shown stop at 990, which puts
    // row 999 at the bottom.
    down->setRange(0, std::max(0, Rows() - shown));
    down->setPageStep(shown);
    down->setSingleStep(1);
    QScrollBar* across = horizontalScrollBar();
    const int width = viewport()->width();
    across->setPageStep(width);
    across->setRange(0, std::max(0, columns->length() - width));
    across->setSingleStep(std::max(2, columns->defaultSectionSize() / 2));
    laying_ = false;
    // QTableView's own version is passed over, because it would set the vertical range from the
    // row header.
    QAbstractItemView::updateGeometries();
}

void ReportView::scrollContentsBy(int dx, int dy) {
    // The column header and the viewport follow the columns' scrolling there.
    QTableView::scrollContentsBy(dx, 0);
    // dy is in rows here: going from row 100 to 103 gives -3, and 20-pixel rows move up by 60
    // pixels.
    if (dy != 0) viewport()->scroll(0, dy * RowHeight());
}

void ReportView::paintEvent(QPaintEvent* event) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    const QHeaderView* columns = horizontalHeader();
    const int rows = Rows();
    if (model() == nullptr || rows == 0 || columns->count() == 0 || itemDelegate() == nullptr) {
        return;
    }
    const int height = RowHeight();
    const int grid = GridWidth();
    const QRect area = event->rect();
    const int first = FirstRow();
    // Only rows that the event's area touches are drawn: with row 100 on top and rows of 20, an
    // area from y = 45 to 99 covers rows 102 to 104.
    const int top = first + std::max(0, area.top()) / height;
    const int bottom = static_cast<int>(std::min<std::int64_t>(
        rows - 1, static_cast<std::int64_t>(first) + area.bottom() / height));
    int leftVisual = columns->visualIndexAt(area.left());
    int rightVisual = columns->visualIndexAt(area.right());
    // No column lies at that edge, so the loop starts from the first column or, below, runs to the
    // last; what falls outside the area is clipped.
    if (leftVisual < 0) leftVisual = 0;
    if (rightVisual < 0) rightVisual = columns->count() - 1;
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QItemSelectionModel* selection = selectionModel();
    int gridRight = 0;
    for (int row = top; row <= bottom; ++row) {
        const int y = RowTop(row);
        for (int visual = leftVisual; visual <= rightVisual; ++visual) {
            const int column = columns->logicalIndex(visual);
            if (columns->isSectionHidden(column)) continue;
            const int x = columns->sectionViewportPosition(column);
            const QModelIndex index = model()->index(row, column, rootIndex());
            // A fresh copy for the cell, so that selection, focus or a disabled palette does not
            // carry over to the next one.
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(x, y, columns->sectionSize(column) - grid, height - grid);
            cell.state = state;
            if (selection != nullptr && selection->isSelected(index)) {
                cell.state |= QStyle::State_Selected;
            }
            if ((state & QStyle::State_Enabled) != 0) {
                const bool enabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
                if (!enabled) cell.state &= ~QStyle::State_Enabled;
                cell.palette.setCurrentColorGroup(enabled ? QPalette::Normal : QPalette::Disabled);
            }
            if (focused && index == current) cell.state |= QStyle::State_HasFocus;
            // Painted before the delegate, so that the style's row panel lies beneath the cell's
            // contents.
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
            gridRight = std::max(gridRight, x + columns->sectionSize(column));
        }
    }
    if (grid == 0 || top > bottom) return;
    // The style hands the colour over as an integer, which is read back as an ARGB value.
    const int gridHint = style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this);
    painter.setPen(QPen(QColor::fromRgba(static_cast<QRgb>(gridHint)), 0, gridStyle()));
    const int gridBottom = RowTop(bottom) + height - 1;
    for (int row = top; row <= bottom; ++row) {
        // The line takes the last pixel of the row: a 20-pixel row at y = 40 has it at 59, and
        // with a grid width of 1 its cells end at 58.
        const int y = RowTop(row) + height - 1;
        // Lines stop at the last drawn column, leaving the space beside the table empty;
        // gridBottom does the same below the last row.
        painter.drawLine(area.left(), y, std::min(area.right(), gridRight - 1), y);
    }
    for (int visual = leftVisual; visual <= rightVisual; ++visual) {
        const int column = columns->logicalIndex(visual);
        if (columns->isSectionHidden(column)) continue;
        const int x = columns->sectionViewportPosition(column) + columns->sectionSize(column) - 1;
        painter.drawLine(x, std::max(area.top(), RowTop(top)), x, gridBottom);
    }
}

}  // namespace platform
