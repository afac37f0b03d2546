// The list view's widget, which places rows by arithmetic instead of through Qt's row header,
// against a plain QTableView set up the same way over the same model: the same pixels, the
// same scrolling, the same cell under the same keys.
#include "platform/listview/report_view.h"

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <string>

namespace {

using platform::ReportView;

// A flat table of four columns whose texts are computed from the index, so even 100000 rows take
// no storage. Each cell names its own place, as "76543.3" does for row 76543 and column 3, so a
// view that is off by one row or column draws different pixels.
class NumberedCells : public QAbstractTableModel {
public:
    explicit NumberedCells(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return QString("%1.%2").arg(index.row()).arg(index.column());
    }
    // Needs at least one row, because the announced range includes its last row: 500 rows added to
    // an empty model are announced as 0 to 499. The count changes between the two calls, so views
    // told beforehand still see the old one.
    void Append(int rows) {
        beginInsertRows(QModelIndex(), rows_, rows_ + rows - 1);
        rows_ += rows;
        endInsertRows();
    }
    // Needs a model that has rows; an empty one would announce the range 0 to -1.
    void RemoveAll() {
        beginRemoveRows(QModelIndex(), 0, rows_ - 1);
        rows_ = 0;
        endRemoveRows();
    }

private:
    int rows_;
};

// As the list view control sets its view up.
void ShowAsTheControlDoes(QTableView& view, QAbstractItemModel& model) {
    // The model comes first: the header ignores a width for a column it does not have yet.
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setWordWrap(false);
    view.setCornerButtonEnabled(false);
    view.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* rows = view.verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Lifts the style's minimum, which could otherwise raise the row height set next.
    rows->setMinimumSectionSize(0);
    rows->setDefaultSectionSize(view.fontMetrics().height() + 4);
    view.horizontalHeader()->setMinimumSectionSize(0);
    // Four columns of 45 make 180 pixels, more than the 170 the view gets, so it has to scroll
    // sideways.
    for (int column = 0; column < 4; ++column) view.setColumnWidth(column, 45);
    view.resize(170, 171);  // both scroll bars, and a part of a row below the whole ones
    view.show();
}

// Handles pending events first, so that delayed layout and scroll bar changes are in the picture.
// The grab takes in the headers and scroll bars too.
QImage Pixels(QTableView& view) {
    QCoreApplication::processEvents();
    return view.grab().toImage();
}

// Two views over one model, each with its own selection and scroll position, so every step must be
// applied to both. The model is declared first and so outlives the views.
struct Pair {
    explicit Pair(int rows) : model(rows), ours(nullptr) {
        ShowAsTheControlDoes(plain, model);
        ShowAsTheControlDoes(ours, model);
    }
    NumberedCells model;
    QTableView plain;
    ReportView ours;
};

TEST(ReportView, DrawsAndScrollsAsATableView) {
    Pair views(100000);
    // Scrolled and selected the same way: first as shown, then far down, then across.
    const auto compare = [&views](const std::string& when) {
        EXPECT_EQ(views.ours.verticalScrollBar()->maximum(),
                  views.plain.verticalScrollBar()->maximum())
            << when;
        EXPECT_EQ(views.ours.verticalScrollBar()->value(), views.plain.verticalScrollBar()->value())
            << when;
        EXPECT_EQ(views.ours.horizontalScrollBar()->maximum(),
                  views.plain.horizontalScrollBar()->maximum())
            << when;
        EXPECT_TRUE(Pixels(views.ours) == Pixels(views.plain)) << when;
    };
    compare("as shown");
    for (QTableView* view :
         {static_cast<QTableView*>(&views.plain), static_cast<QTableView*>(&views.ours)}) {
        // Selects the whole row without touching the current index.
        view->selectionModel()->select(views.model.index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    compare("a row selected");
    const QModelIndex far = views.model.index(76543, 3);
    for (const auto hint :
         {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
          QAbstractItemView::PositionAtCenter, QAbstractItemView::PositionAtBottom}) {
        views.plain.scrollTo(far, hint);
        views.ours.scrollTo(far, hint);
        // The hint appears as its enum value, so the failure texts run 0, 1, 3, 2.
        compare("scrolled to a far cell, hint " + std::to_string(hint));
    }
    // The cell at a point is the one drawn there, far down as at the top.
    const QRect cell = views.ours.visualRect(far);
    EXPECT_EQ(cell, views.plain.visualRect(far));
    EXPECT_EQ(views.ours.indexAt(cell.center()), far);
    // The row header has no sections although the model has 100000 rows, so row positions can't be
    // asked of it; its default section size still gives the row height.
    EXPECT_EQ(views.ours.verticalHeader()->count(), 0);  // the point of it
}

TEST(ReportView, KeysMoveToTheCellsATableViewMovesTo) {
    Pair views(1000);
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The steps include moves with nowhere to go: Down after Ctrl+End at cell (999, 3), and Up
    // after Ctrl+Home at (0, 0).
    const Key keys[] = {
        {Qt::Key_Down, {}},     {Qt::Key_Right, {}},  {Qt::Key_PageDown, {}},
        {Qt::Key_PageDown, {}}, {Qt::Key_End, {}},    {Qt::Key_PageUp, {}},
        {Qt::Key_Up, {}},       {Qt::Key_Left, {}},   {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Down, {}},     {Qt::Key_PageUp, {}}, {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_Up, {}},       {Qt::Key_Home, {}},
    };
    views.plain.setCurrentIndex(views.model.index(0, 0));
    views.ours.setCurrentIndex(views.model.index(0, 0));
    int step = 0;
    for (const Key& k : keys) {
        QTest::keyClick(&views.plain, k.key, k.modifiers);
        QTest::keyClick(&views.ours, k.key, k.modifiers);
        EXPECT_EQ(views.ours.currentIndex(), views.plain.currentIndex()) << "key " << step;
        EXPECT_EQ(views.ours.verticalScrollBar()->value(), views.plain.verticalScrollBar()->value())
            << "key " << step;
        ++step;
    }
}

TEST(ReportView, TheScrollBarFollowsTheRowsAsTheyComeAndGo) {
    NumberedCells model(0);
    ReportView view(nullptr);
    ShowAsTheControlDoes(view, model);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    model.Append(500);
    QCoreApplication::processEvents();
    // Whole rows only: with rows of 20 pixels in a viewport of 130 this gives 6, and the maximum,
    // counted in rows, is 494.
    const int shown = view.viewport()->height() / view.verticalHeader()->defaultSectionSize();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 500 - shown);
    view.scrollTo(model.index(499, 0));
    EXPECT_EQ(view.indexAt(view.visualRect(model.index(499, 0)).center()).row(), 499);
    // The rows go while the view is scrolled to the end, so the value has to come back to 0 along
    // with the maximum.
    model.RemoveAll();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

}  // namespace
