// The list view control as the viewer drives it: messages in, what the control reports and
// what its QTableView's model shows out.
#include "platform/listview/list_view_control.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/address_space.h"

namespace {

// Widgets need a live QApplication before the first of them is built. A global test environment
// gives one: googletest calls SetUp once before the tests run and TearDown once after the last.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // QApplication takes argc by reference and keeps using argv for as long as it lives, so
        // these are static: locals of SetUp would be gone when it returns. The array ends with a
        // null pointer, as argv must.
        static int argc = 1;
        static char name[] = "list_view_control_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    // The application is destroyed here, while main is still running, and not left to whenever
    // googletest deletes the environment object.
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// Registration happens while this global is initialized, before main starts the tests. googletest
// takes ownership of the environment, so nothing here deletes it; the pointer itself is never read
// again.
[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using platform::ListViewControl;

// Returns the control's raw answer: the index the column got, or -1 on refusal. The position
// travels in wParam and not in the record. The default mask marks format, width and text as valid;
// tests pass another mask to see fields ignored.
LRESULT InsertColumn(ListViewControl& list, WPARAM index, const char* header, int width = 30,
                     UINT mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT) {
    LVCOLUMNA lvc{};
    lvc.mask = mask;
    lvc.fmt = LVCFMT_LEFT;
    // The width is written whatever the mask says, so a mask without LVCF_WIDTH really tests that
    // a filled field is passed over. The same holds for the text below.
    lvc.cx = width;
    lvc.pszText = const_cast<char*>(header);
    return list.HandleMessage(LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&lvc));
}

// One item message (LVM_INSERTITEMA or LVM_SETITEMA) with an LVITEMA as the viewer fills it.
LRESULT SendItem(ListViewControl& list, UINT message, int item, int subItem, const char* text,
                 UINT mask) {
    // Zeroed first, so fields that no test sets hold zero even when a test turns on every mask
    // bit. The row and the column both travel in the record, which is why wParam is 0 here.
    LVITEMA lvi{};
    lvi.mask = mask;
    lvi.iItem = item;
    lvi.iSubItem = subItem;
    lvi.pszText = const_cast<char*>(text);
    return list.HandleMessage(message, 0, reinterpret_cast<LPARAM>(&lvi));
}

// Answers with the new row's index, or -1. The sub-item is a parameter so that a test can send one
// other than 0, which the control must refuse.
LRESULT InsertItem(ListViewControl& list, int item, const char* text, int subItem = 0,
                   UINT mask = LVIF_TEXT) {
    return SendItem(list, LVM_INSERTITEMA, item, subItem, text, mask);
}

// Answers TRUE or FALSE and not an index, unlike InsertItem.
LRESULT SetItem(ListViewControl& list, int item, int subItem, const char* text,
                UINT mask = LVIF_TEXT) {
    return SendItem(list, LVM_SETITEMA, item, subItem, text, mask);
}

// Gives null once the view has been destroyed, because qobject_cast passes a null pointer through.
// Callers here use the result unchecked while the view is alive.
QTableView* ViewOf(const ListViewControl& list) { return qobject_cast<QTableView*>(list.widget()); }

// Lets the model announce what it has batched, as the next turn of the event loop does.
void TurnEventLoop() { QCoreApplication::processEvents(); }

// Reads through the model, as a view would, so a newly appended row may be absent until
// TurnEventLoop has run. Use cellText to see what the control holds right now.
QString Shown(const ListViewControl& list, int row, int column) {
    const QAbstractItemModel* model = ViewOf(list)->model();
    return model->data(model->index(row, column)).toString();
}

// Asks the control and not the model, so the result is exact even with rows still waiting to be
// announced.
std::vector<QString> FirstColumn(const ListViewControl& list) {
    std::vector<QString> texts;
    for (int row = 0; row < list.rowCount(); ++row) texts.push_back(list.cellText(row, 0));
    return texts;
}

// Fails the current test for every complaint QAbstractItemModelTester makes.
void FailOnModelWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The handler replaces Qt's own for the whole process, so it has to pick out the tester's
    // messages by category. Debug and info messages are ignored, as is anything from another
    // category. A message may come without a category, hence the null check before strcmp.
    if (type != QtDebugMsg && type != QtInfoMsg && context.category &&
        std::strcmp(context.category, "qt.modeltest") == 0) {
        ADD_FAILURE() << message.toStdString();
    }
}

// Headers and widths must move together when a column is put before others, both in the control
// and in the view.
TEST(ListViewControl, ColumnsTakeHeadersWidthsAndIndexes) {
    ListViewControl list(nullptr);
    struct Case {
        WPARAM index;
        const char* header;
        int width;
        LRESULT expected;
    };
    const Case cases[] = {
        {0, "x:=", 30, 0},
        {1, "y:=", 40, 1},
        {7, "z:=", 50, 2},    // beyond the count: appended
        {0, "first", 60, 0},  // before the others, which move right
        {static_cast<WPARAM>(-1), "bad", 30, -1},
    };
    // The columns grow as x:= / x:= y:= / x:= y:= z:= / first x:= y:= z:=. Index 7 with two
    // columns present answers 2, the place really taken. The last case is refused and leaves four
    // columns.
    for (const Case& c : cases) {
        EXPECT_EQ(InsertColumn(list, c.index, c.header, c.width), c.expected) << c.header;
    }
    ASSERT_EQ(list.columnCount(), 4);
    // A null record is refused with -1 and adds no column, which the counts checked below depend
    // on together with the assertion above.
    EXPECT_EQ(list.HandleMessage(LVM_INSERTCOLUMNA, 0, 0), -1);

    const QStringList headers = {"first", "x:=", "y:=", "z:="};
    const int widths[] = {60, 30, 40, 50};
    const QTableView* view = ViewOf(list);
    ASSERT_NE(view, nullptr);
    // There is no turn of the event loop before these checks: inserted columns must be visible in
    // the model at once, while appended rows may wait.
    const QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list.headerText(column), headers[column]);
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(view->columnWidth(column), widths[column]) << column;
    }
    // One past the last column gives an empty header and not a failure.
    EXPECT_EQ(list.headerText(4), QString());
}

TEST(ListViewControl, ColumnRecordsWithoutTextOrWithOddWidths) {
    ListViewControl list(nullptr);
    // The default section size depends on the style in use, so it is asked for and not written
    // down as a number.
    const int defaultWidth = ViewOf(list)->horizontalHeader()->defaultSectionSize();
    struct Case {
        UINT mask;
        const char* header;
        int width;
        QString shownHeader;
        int shownWidth;
    };
    // Widths are brought into the range 0 to 32767: -5 becomes 0 and INT_MAX becomes 32767. A
    // field whose mask bit is missing counts as not given, even if the record holds a value.
    const Case cases[] = {
        {LVCF_WIDTH, "ignored", 35, "", 35},                    // text not in the mask
        {LVCF_TEXT | LVCF_WIDTH, nullptr, 36, "", 36},          // no text given
        {LVCF_TEXT, "no width", 99, "no width", defaultWidth},  // width not in the mask
        {0xFFFFFFFF, "all bits", -5, "all bits", 0},
        {LVCF_WIDTH, "", INT_MAX, "", 32767},
    };
    for (const Case& c : cases) {
        // Index 100 is beyond the count for each case, so the column is appended and earlier ones
        // keep their place. The answer is then used as the index to look the column up by.
        const LRESULT at = InsertColumn(list, 100, c.header, c.width, c.mask);
        ASSERT_GE(at, 0);
        EXPECT_EQ(list.headerText(static_cast<int>(at)), c.shownHeader) << at;
        EXPECT_EQ(ViewOf(list)->columnWidth(static_cast<int>(at)), c.shownWidth) << at;
    }
}

// The cases share one control and run in order, since each expected previous value is the state
// the case before it left.
TEST(ListViewControl, ExtendedStylesReachTheView) {
    ListViewControl list(nullptr);
    QTableView* view = ViewOf(list);
    EXPECT_FALSE(view->showGrid());
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    struct Case {
        WPARAM mask;
        LPARAM styles;
        LRESULT previous;
        bool grid;
        bool rows;
    };
    // Grid lines are bit 0x01 and full row selection is 0x20. From 0 the first case gives 0x21;
    // clearing the masked 0x01 leaves 0x20; mask 0x20 with 0xFFFF takes just that bit and stays at
    // 0x20. Mask 0 then replaces the whole value, giving 0x01, then 0x80000000, then 0.
    const Case cases[] = {
        {0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, 0x00, true, true},  // what the viewer sends
        {LVS_EX_GRIDLINES, 0, 0x21, false, true},  // only the masked bit changes
        {LVS_EX_FULLROWSELECT, 0xFFFF, 0x20, false, true},
        {0, LVS_EX_GRIDLINES, 0x20, true, false},  // mask 0: every bit takes the new value
        {0, 0x80000000, 0x01, false, false},       // unknown bits are only remembered
        {0, 0, static_cast<LRESULT>(0x80000000u), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.HandleMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, c.mask, c.styles), c.previous)
            << std::hex << c.mask << " " << c.styles;
        EXPECT_EQ(view->showGrid(), c.grid);
        EXPECT_EQ(view->selectionBehavior(),
                  c.rows ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    }
}

TEST(ListViewControl, AClickSelectsOneCellOrItsWholeRow) {
    struct Case {
        LPARAM styles;
        int selected;
    };
    // With three columns, a click in full row mode selects three indexes, and without it one.
    const Case cases[] = {{LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT, 3}, {LVS_EX_GRIDLINES, 1}};
    for (const Case& c : cases) {
        // A new control per case, so neither the styles nor the selection of one case can reach
        // the next.
        ListViewControl list(nullptr);
        for (int column = 0; column < 3; ++column) InsertColumn(list, column, "h");
        for (int row = 0; row < 3; ++row) InsertItem(list, row, "a");
        list.HandleMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, c.styles);
        QTableView* view = ViewOf(list);
        // The size, the showing and the turn of the event loop must all come before the clicks:
        // visualRect needs the rows announced and laid out to give the place of a cell.
        view->resize(200, 150);
        view->show();
        TurnEventLoop();
        for (int row : {2, 1}) {  // a second click replaces the first: single selection
            const QRect cell = view->visualRect(view->model()->index(row, 1));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // Row 2 was clicked first and row 1 second, so any index left in row 2 would mean that the
        // first selection was kept.
        const QModelIndexList selected = view->selectionModel()->selectedIndexes();
        EXPECT_EQ(selected.size(), c.selected) << c.styles;
        for (const QModelIndex& index : selected) EXPECT_EQ(index.row(), 1);
    }
}

TEST(ListViewControl, InsertItemAppendsOrInsertsAndReturnsTheIndex) {
    ListViewControl list(nullptr);
    InsertColumn(list, 0, "x:=");
    struct Case {
        int item;
        const char* text;
        LRESULT expected;
    };
    // The rows grow as a / a b / a b c / a b c d / a e b c d / f a e b c d. An index beyond the
    // count is answered with the real position, while a negative one is refused and adds nothing.
    const Case cases[] = {
        {0, "a", 0},        // the first row
        {5, "b", 1},        // beyond the count: appended
        {INT_MAX, "c", 2},  // far beyond: appended
        {3, "d", 3},        // exactly the count: appended
        {1, "e", 1},        // inside: before the row there
        {0, "f", 0},        // before everything
        {-1, "bad", -1},   {INT_MIN, "bad", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(InsertItem(list, c.item, c.text), c.expected) << c.text;
    EXPECT_EQ(InsertItem(list, 0, "bad", 1), -1);  // only sub-item 0 starts a row
    EXPECT_EQ(list.HandleMessage(LVM_INSERTITEMA, 0, 0), -1);

    // Neither the negative indexes, nor sub-item 1, nor the null record may have left a row
    // behind: no "bad" is in this list.
    const std::vector<QString> order = {"f", "a", "e", "b", "c", "d"};
    EXPECT_EQ(FirstColumn(list), order);
    TurnEventLoop();
    const QAbstractItemModel* model = ViewOf(list)->model();
    ASSERT_EQ(model->rowCount(), 6);
    for (int row = 0; row < 6; ++row) EXPECT_EQ(Shown(list, row, 0), order[row]) << row;
}

TEST(ListViewControl, SetItemReachesOnlyExistingCells) {
    ListViewControl list(nullptr);
    for (int column = 0; column < 3; ++column) InsertColumn(list, column, "h");
    InsertItem(list, 0, "r0");
    InsertItem(list, 1, "r1");
    struct Case {
        int item;
        int subItem;
        LRESULT expected;
    };
    // With two rows and three columns the last valid cell is (1, 2), so (0, 3) and (2, 0) are each
    // one step outside. Setting never creates a row or a column, whereas inserting at an index too
    // large appends.
    const Case cases[] = {
        {0, 0, TRUE},   {1, 2, TRUE},   {0, 3, FALSE},       {2, 0, FALSE},
        {-1, 0, FALSE}, {0, -1, FALSE}, {INT_MAX, 0, FALSE}, {0, INT_MIN, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetItem(list, c.item, c.subItem, "new"), c.expected)
            << c.item << ", " << c.subItem;
    }
    EXPECT_EQ(list.HandleMessage(LVM_SETITEMA, 0, 0), FALSE);
    // The refused messages must not have added rows or written into a neighbouring cell.
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.cellText(0, 0), "new");
    EXPECT_EQ(list.cellText(1, 0), "r1");
    EXPECT_EQ(list.cellText(1, 1), "");
    EXPECT_EQ(list.cellText(1, 2), "new");
    EXPECT_EQ(list.cellText(0, 3), "");

    // Without the text bit the cell keeps its text; a missing text empties it.
    EXPECT_EQ(SetItem(list, 1, 0, "ignored", 0), TRUE);
    EXPECT_EQ(list.cellText(1, 0), "r1");
    // A null text with the text bit set is a request to empty the cell, and it succeeds. That
    // differs from the call above, where the bit is absent and the text stays.
    EXPECT_EQ(SetItem(list, 1, 2, nullptr), TRUE);
    EXPECT_EQ(list.cellText(1, 2), "");
    EXPECT_EQ(InsertItem(list, 9, nullptr), 2);
    // The row is created even when its record carries no text, and its first cell is empty. Index
    // 9 is beyond the count each time, so these inserts give rows 2, 3 and 4.
    EXPECT_EQ(InsertItem(list, 9, "no text bit", 0, 0), 3);
    EXPECT_EQ(InsertItem(list, 9, "all bits", 0, 0xFFFFFFFF), 4);
    EXPECT_EQ(list.cellText(2, 0), "");
    EXPECT_EQ(list.cellText(3, 0), "");
    EXPECT_EQ(list.cellText(4, 0), "all bits");
}

TEST(ListViewControl, DeleteAllItemsEmptiesTheTableAndKeepsItsColumns) {
    ListViewControl list(nullptr);
    for (int column = 0; column < 3; ++column) InsertColumn(list, column, "h");
    // More distinct texts than a byte can number, so that the cells had widened.
    for (int row = 0; row < 300; ++row) {
        // The first column brings 300 different texts, "0" to "299", and the third adds "last", so
        // one byte cannot number them.
        InsertItem(list, row, std::to_string(row).c_str());
        SetItem(list, row, 2, "last");
    }
    TurnEventLoop();
    EXPECT_EQ(list.HandleMessage(LVM_DELETEALLITEMS, 0, 0), TRUE);
    EXPECT_EQ(list.rowCount(), 0);
    // Deletion has to reach the model at once: there is no turn of the event loop between the
    // message and this check.
    EXPECT_EQ(ViewOf(list)->model()->rowCount(), 0);
    EXPECT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.cellText(0, 0), "");
    // The table fills again from its first row.
    EXPECT_EQ(InsertItem(list, 7, "again"), 0);
    EXPECT_EQ(SetItem(list, 0, 2, "z"), TRUE);
    TurnEventLoop();
    EXPECT_EQ(Shown(list, 0, 0), "again");
    EXPECT_EQ(Shown(list, 0, 1), "");
    EXPECT_EQ(Shown(list, 0, 2), "z");
    // Emptying a table succeeds whether or not it has rows, so the second call also answers TRUE.
    EXPECT_EQ(list.HandleMessage(LVM_DELETEALLITEMS, 0, 0), TRUE);
    EXPECT_EQ(list.HandleMessage(LVM_DELETEALLITEMS, 0, 0), TRUE);
    EXPECT_EQ(list.rowCount(), 0);
}

TEST(ListViewControl, TextsAreDecodedFromCp1251) {
    const std::string longText(300, 'q');
    struct Case {
        std::string bytes;
        QString shown;
    };
    // A case's position here is also its row number, because each is appended in turn; the checks
    // below rely on that to find the expected text. None of the byte strings contains a zero, so
    // c_str() passes each one whole.
    const Case cases[] = {
        {"-2.5e+002", "-2.5e+002"},
        {"1.e+003", "1.e+003"},
        {"\xC2\xF1\xE5 \xF4\xE0\xE9\xEB\xFB (*.*)", QString::fromUtf8("Все файлы (*.*)")},
        {"\xA8\xB8\xB9", QString::fromUtf8("Ёё№")},
        {std::string(254, 'w'), QString(254, 'w')},  // the longest one-byte length
        {std::string(255, 'v'), QString(255, 'v')},  // the first that needs a long length
        {longText, QString::fromStdString(longText)},
        {std::string(70000, 'u'), QString(70000, 'u')},
    };
    ListViewControl list(nullptr);
    InsertColumn(list, 0, "\xCC\xE0\xE9\xED");
    InsertColumn(list, 1, "y:=");
    EXPECT_EQ(list.headerText(0), QString::fromUtf8("Майн"));
    for (const Case& c : cases) {
        // INT_MAX is beyond any count reached here, so the row is appended and the answer tells
        // where it went.
        const auto row = static_cast<int>(InsertItem(list, INT_MAX, c.bytes.c_str()));
        ASSERT_GE(row, 0);
        ASSERT_EQ(SetItem(list, row, 1, c.bytes.c_str()), TRUE);
    }
    TurnEventLoop();
    EXPECT_EQ(ViewOf(list)->model()->headerData(0, Qt::Horizontal).toString(),
              QString::fromUtf8("Майн"));
    for (int row = 0; row < list.rowCount(); ++row) {
        const QString& shown = cases[row].shown;
        EXPECT_EQ(list.cellText(row, 0), shown) << row;
        EXPECT_EQ(list.cellText(row, 1), shown) << row;
        EXPECT_EQ(Shown(list, row, 0), shown) << row;
        EXPECT_EQ(Shown(list, row, 1), shown) << row;
    }
}

TEST(ListViewControl, ModelShowsRowsWithoutRowNumbers) {
    ListViewControl list(nullptr);
    InsertColumn(list, 0, "x:=");
    InsertColumn(list, 1, "y:=");
    InsertItem(list, 0, "7.");
    SetItem(list, 0, 1, "-42");
    TurnEventLoop();
    const QAbstractItemModel* model = ViewOf(list)->model();
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(Shown(list, 0, 0), "7.");
    EXPECT_EQ(Shown(list, 0, 1), "-42");
    // An invalid value means that the model offers no row label at all, not an empty one.
    EXPECT_FALSE(model->headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(ViewOf(list)->verticalHeader()->isVisible());
    EXPECT_FALSE(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

// Appends, inserts among announced and unannounced rows, columns and re-set cells, mixed
// with turns of the event loop: the model must stay consistent for its views throughout and
// end up showing exactly what the control holds.
TEST(ListViewControl, BatchedAnnouncementsKeepTheModelConsistent) {
    ListViewControl list(nullptr);
    QAbstractItemModel* model = ViewOf(list)->model();
    // Installed before the tester is created, so that complaints from its first checks are caught
    // as well. The old handler is kept to be put back at the end.
    const QtMessageHandler previous = qInstallMessageHandler(FailOnModelWarning);
    {
        // In Warning mode the tester logs its complaints and lets the run go on, and the handler
        // turns each into a test failure. The enclosing block destroys the tester before the
        // handler is restored.
        QAbstractItemModelTester tester(model,
                                        QAbstractItemModelTester::FailureReportingMode::Warning);
        InsertColumn(list, 0, "a");
        InsertItem(list, 0, "r0");
        InsertItem(list, 1, "r1");
        EXPECT_EQ(list.rowCount(), 2);  // exact at once
        EXPECT_EQ(list.cellText(1, 0), "r1");
        TurnEventLoop();
        EXPECT_EQ(model->rowCount(), 2);
        // The model has announced two rows and the control holds three. Inserting at 1 next cannot
        // be announced while the third is still unknown to the views, so both are announced at
        // once and the model counts 4 with no turn of the event loop.
        InsertItem(list, 2, "r2");   // pending
        InsertItem(list, 1, "mid");  // among announced rows: the pending one comes too
        EXPECT_EQ(model->rowCount(), 4);
        // Index 9 appends "r4" as row 4, still pending. The insert at 4 then pushes it to row 5,
        // so the pending rows are "before r4" and "r4".
        InsertItem(list, 9, "r4");
        InsertItem(list, 4, "before r4");  // among pending rows
        SetItem(list, 0, 0, "R0");         // an announced row changes
        // The new column goes in front, so the texts set so far move to column 1, for announced
        // and pending rows alike. The next call writes to column 0 of row 5, beside "r4".
        InsertColumn(list, 0, "b");        // a column while rows are pending
        SetItem(list, 5, 0, "left of r4");
        TurnEventLoop();
    }
    qInstallMessageHandler(previous);
    // Column 0 was added last and had one cell set, so the other five are empty. The earlier texts
    // stand in column 1, in the order the inserts left them.
    const std::vector<QString> first = {"", "", "", "", "", "left of r4"};
    const std::vector<QString> second = {"R0", "mid", "r1", "r2", "before r4", "r4"};
    ASSERT_EQ(model->rowCount(), 6);
    ASSERT_EQ(model->columnCount(), 2);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(Shown(list, row, 0), first[row]) << row;
        EXPECT_EQ(Shown(list, row, 1), second[row]) << row;
        EXPECT_EQ(list.cellText(row, 1), second[row]) << row;
    }
}

// A row can exist before the first column does, and it keeps the text it was inserted with.
TEST(ListViewControl, RowsBeforeAnyColumnKeepTheirText) {
    ListViewControl list(nullptr);
    EXPECT_EQ(InsertItem(list, 0, "own"), 0);
    EXPECT_EQ(list.columnCount(), 0);
    EXPECT_EQ(SetItem(list, 0, 1, "x"), FALSE);
    // The first column takes over the text the row already had. It is not moved right, as it would
    // be if a column were already there.
    EXPECT_EQ(InsertColumn(list, 0, "first"), 0);
    EXPECT_EQ(InsertColumn(list, 1, "second"), 1);
    EXPECT_EQ(SetItem(list, 0, 1, "x"), TRUE);
    TurnEventLoop();
    EXPECT_EQ(Shown(list, 0, 0), "own");
    EXPECT_EQ(Shown(list, 0, 1), "x");
}

TEST(ListViewControl, SettingCellsOverAndOverKeepsMemoryBoundedAndOtherCellsIntact) {
    ListViewControl list(nullptr);
    for (int column = 0; column < 9; ++column) InsertColumn(list, column, "h");
    for (int row = 0; row < 100; ++row) {
        InsertItem(list, row, std::to_string(row).c_str());
        for (int column = 1; column < 9; ++column) {
            SetItem(list, row, column, std::to_string(row * 10 + column).c_str());
        }
    }
    // Measured with every cell filled, so what is added later comes from setting cells again and
    // not from filling the table.
    const std::size_t before = list.memoryBytes();
    // Each cell's text alternately grows and shrinks, so every other text no longer fits
    // where the last one was.
    const std::string shortText = "1.e+003";
    const std::string longText(200, 'z');
    for (int i = 0; i < 100000; ++i) {
        // Each run of 100 steps sets column 4 of all rows, to the long text in even runs and the
        // short one in odd runs. The last run is number 999, so the short text remains, as the
        // final check expects. Keeping a separate copy of each of the 50,000 long texts would take
        // about 10 MB, far above the 1 MiB allowed below.
        const std::string& text = (i / 100) % 2 == 0 ? longText : shortText;
        ASSERT_EQ(SetItem(list, i % 100, 4, text.c_str()), TRUE);
    }
    EXPECT_LT(list.memoryBytes(), before + 1024 * 1024);
    for (int row = 0; row < 100; ++row) {
        EXPECT_EQ(list.cellText(row, 0).toStdString(), std::to_string(row));
        for (int column = 1; column < 9; ++column) {
            const std::string expected =
                column == 4 ? shortText : std::to_string(row * 10 + column);
            EXPECT_EQ(list.cellText(row, column).toStdString(), expected) << row << "," << column;
        }
    }
}

// With no room left for the table to grow, an insert fails with -1 and every row stored before
// it keeps its texts; once memory is back, the table grows again from where it stopped.
// A fill as Win32 programs send one: the view's drawing held back for the rows and let go
// after them, when it paints them once.
TEST(ListViewControl, SetRedrawHoldsThePaintingBackForAFill) {
    ListViewControl list(nullptr);
    for (int column = 0; column < 9; ++column) InsertColumn(list, column, "h");
    EXPECT_EQ(list.HandleMessage(WM_SETREDRAW, FALSE, 0), 0);
    EXPECT_FALSE(ViewOf(list)->updatesEnabled());
    for (int row = 0; row < 1000; ++row) {
        ASSERT_EQ(InsertItem(list, row, "7."), row);
        ASSERT_EQ(SetItem(list, row, 8, "42"), TRUE);
    }
    TurnEventLoop();
    EXPECT_FALSE(ViewOf(list)->updatesEnabled());
    EXPECT_EQ(list.HandleMessage(WM_SETREDRAW, TRUE, 0), 0);
    EXPECT_TRUE(ViewOf(list)->updatesEnabled());
    TurnEventLoop();
    EXPECT_EQ(ViewOf(list)->model()->rowCount(), 1000);
    EXPECT_EQ(Shown(list, 999, 8), "42");
}

// With no room left for the table to grow, an insert fails with -1 and every row stored before
// it keeps its texts; once memory is back, the table grows again from where it stopped.
TEST(ListViewControl, AnInsertWithoutRoomFailsAndKeepsTheRowsStored) {
    if (!scarce_memory::kLimitsApply) GTEST_SKIP() << scarce_memory::kNoLimitsReason;
    // The control and its columns are made before memory is limited, so that the limit is met by
    // the growing rows and not by creating widgets.
    ListViewControl list(nullptr);
    for (int column = 0; column < 9; ++column) InsertColumn(list, column, "h");
    const char* const texts[] = {"7.", "42", "-1.", "1.2e+002", "-4.4e-003"};
    // The texts shift by one with each row, so a cell read from a neighbouring row or column shows
    // a different text. Having just five texts keeps the memory going to cells and not to new
    // texts.
    const auto textOf = [&texts](int row, int column) { return texts[(row + column) % 5]; };

    ASSERT_TRUE(scarce_memory::LeaveOnly(4 * 1024 * 1024));
    int stored = 0;
    LRESULT failed = 0;
    // The row bound ends the loop if no insert ever fails, and the assertion after it then reports
    // that.
    while (stored < 100'000'000 && failed != -1) {
        failed = InsertItem(list, stored, textOf(stored, 0));
        for (int column = 1; column < 9 && failed != -1; ++column) {
            // Once a row is in, setting its other cells must succeed: running out of room may show
            // in the insert, never in a row half filled.
            ASSERT_EQ(SetItem(list, stored, column, textOf(stored, column)), TRUE);
        }
        // Counts complete rows, so after the loop it is both the number of rows expected and the
        // index at which the failed insert was tried.
        if (failed != -1) ++stored;
    }
    // Lifted before anything is checked, since reading texts back and reporting failures need
    // memory themselves.
    ASSERT_TRUE(scarce_memory::Lift());

    ASSERT_EQ(failed, -1) << "4 MiB held " << stored << " rows";
    ASSERT_GT(stored, 0);
    ASSERT_EQ(list.rowCount(), stored);
    for (int row = 0; row < stored; ++row) {
        for (int column = 0; column < 9; ++column) {
            ASSERT_EQ(list.cellText(row, column).toStdString(), textOf(row, column))
                << row << "," << column;
        }
    }
    // Uses the index that has just been refused: the failure must not have left a partial row
    // there.
    EXPECT_EQ(InsertItem(list, stored, "ok"), stored);
    EXPECT_EQ(list.cellText(stored, 0).toStdString(), "ok");
    TurnEventLoop();
    EXPECT_EQ(ViewOf(list)->model()->rowCount(), stored + 1);
}

// Rows that overflow the view, announced in one batch, bring the scroll bar with them: the
// view's first paint of the rows is at its final width, not followed by a second, narrower
// one when a queued showing of the scroll bar comes round.
TEST(ListViewControl, ABatchOfRowsBringsTheScrollBarBeforeTheViewPaintsThem) {
    ListViewControl list(nullptr);
    InsertColumn(list, 0, "x:=");
    QTableView* view = ViewOf(list);
    view->resize(200, 150);
    view->show();
    TurnEventLoop();
    ASSERT_FALSE(view->verticalScrollBar()->isVisible());
    const int width = view->viewport()->width();
    for (int row = 0; row < 500; ++row) InsertItem(list, row, "7.");
    // The batch announced as the view's own asking for more rows does it, with no other event
    // handled in between.
    QAbstractItemModel* model = view->model();
    ASSERT_TRUE(model->canFetchMore(QModelIndex()));
    model->fetchMore(QModelIndex());
    EXPECT_EQ(model->rowCount(), 500);
    EXPECT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_LT(view->viewport()->width(), width);
}

TEST(ListViewControl, ACellCutShortShowsItsWholeTextAsATooltip) {
    ListViewControl list(nullptr);
    InsertColumn(list, 0, "x:=");
    InsertColumn(list, 1, "y:=");
    InsertItem(list, 0, "7.");
    SetItem(list, 0, 1, "-2.1e+009");
    QTableView* view = ViewOf(list);
    view->resize(300, 200);
    view->show();
    TurnEventLoop();
    const QAbstractItemModel* model = view->model();
    // Asks the model again on each call, so the same lambda shows the answer before and after the
    // column is widened.
    const auto tooltip = [&](int column) {
        return model->data(model->index(0, column), Qt::ToolTipRole).toString();
    };
    // Pins the width the tooltip checks rest on: 30 pixels, the default of InsertColumn, has room
    // for "7." but not for "-2.1e+009".
    EXPECT_EQ(view->columnWidth(1), 30);
    EXPECT_EQ(tooltip(0), QString());  // fits: no tooltip
    EXPECT_EQ(tooltip(1), "-2.1e+009");
    EXPECT_EQ(Shown(list, 0, 1), "-2.1e+009");  // the text itself stays whole

    // Hovering the cut cell shows the tooltip.
    const QPoint cell = view->visualRect(model->index(0, 1)).center();
    // The event goes to the viewport, in whose coordinates visualRect gives its result; the global
    // position is where the tooltip is to appear.
    QHelpEvent hover(QEvent::ToolTip, cell, view->viewport()->mapToGlobal(cell));
    QCoreApplication::sendEvent(view->viewport(), &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "-2.1e+009");

    // A column dragged wide enough shows the whole text, and the tooltip goes.
    view->setColumnWidth(1, 200);
    // The tooltip depends on the column's present width, so the wider column gives an empty one
    // with no change to the cell.
    EXPECT_EQ(tooltip(1), QString());
    // The tooltip belongs to the application and not to this view, so it is hidden here and not
    // left showing for later tests.
    QToolTip::hideText();
}

TEST(ListViewControl, OtherMessagesReturnZero) {
    ListViewControl list(nullptr);
    // These are sent with 1 as lParam, which is no usable address: a control that took an unknown
    // message for one carrying a record would read from it.
    const UINT messages[] = {0, LVM_FIRST, LVM_FIRST + 1, 0xFFFFFFFF};
    for (UINT message : messages) EXPECT_EQ(list.HandleMessage(message, 1, 1), 0) << message;
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.columnCount(), 0);
}

// The view has two possible owners, the parent widget and the control. Each order of destruction
// is tried, and neither may leave a dangling view or delete it twice.
TEST(ListViewControl, ViewGoesWithWhicheverOwnerGoesFirst) {
    {
        auto parent = std::make_unique<QWidget>();
        ListViewControl list(parent.get());
        EXPECT_EQ(list.widget()->parentWidget(), parent.get());
        InsertColumn(list, 0, "x:=");
        InsertItem(list, 0, "a");
        parent.reset();  // takes the view along; the control's texts remain
        // The control must notice that its view is gone and answer null, not keep the old pointer.
        EXPECT_EQ(list.widget(), nullptr);
        EXPECT_EQ(list.cellText(0, 0), "a");
        // Messages still work with no view: rows and columns go on being stored, and the given
        // width has nowhere to be applied.
        EXPECT_EQ(InsertItem(list, 1, "b"), 1);
        EXPECT_EQ(InsertColumn(list, 1, "y:=", 40), 1);
    }
    QWidget parent;
    {
        ListViewControl list(&parent);
        // Leaves an announcement waiting on purpose: the control is destroyed at the end of this
        // block before the event loop turns.
        InsertItem(list, 0, "a");
    }
    // The parent is still alive, so the view can only have gone with the control.
    EXPECT_TRUE(parent.findChildren<QTableView*>().isEmpty());
    TurnEventLoop();  // a flush still queued for the gone model must not run
}

}  // namespace
