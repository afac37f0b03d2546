// Template dialogs over Qt: the widgets and their places, buttons and the close box, the
// keyboard through IsDialogMessageA, the list view behind SendMessageA, destruction; and the
// open-file dialog answered as a user would.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include "platform/listview/list_view_control.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/open_file_dialog.h"
#include "platform/qt/top_level_widget.h"
#include "tests/platform/ansi_encoding.h"
#include "tests/platform/qt_test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstring>
#include <string>

namespace platform::testing {
namespace {

// Drives template dialogs, the list view inside them and the open-file dialog through Win32 calls,
// then checks the messages a dialog procedure receives and the Qt widgets behind the handles. A
// dialog test starts with a fresh main window and dialog, whose procedure appends what it gets to
// a shared record; tests that look for commands clear that record first. Keys and clicks are made
// with Qt, turn into posted messages and take effect once the test's own loop handles them. The
// open-file tests queue their answer on a timer before the call, because the call blocks until the
// dialog closes.
std::vector<MSG> g_dialogMessages;

// TRUE for WM_INITDIALOG asks for the default focus, on which the keyboard tests build; FALSE for
// the rest leaves a message to the default handling. The time and point of a stored entry are
// zero, so only its first four fields carry information.
INT_PTR CALLBACK RecordingDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    g_dialogMessages.push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}});
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Keeps the order of arrival. A wParam holds the control's id in its low word and the notification
// code in its high word, so comparing the whole value checks both; the sender's handle in lParam
// is dropped.
std::vector<WPARAM> CommandsReceived() {
    std::vector<WPARAM> out;
    for (const MSG& m : g_dialogMessages)
        if (m.message == WM_COMMAND) out.push_back(m.wParam);
    return out;
}

class QtDialogTest : public QtPlatformTest {
protected:
    // The order matters: the record is emptied before the dialog is created, so its WM_INITDIALOG
    // is entry 0, and the owner is shown first because the dialog takes its position from the
    // owner's client area. A fatal failure here keeps the test body from running.
    void SetUp() override {
        QtPlatformTest::SetUp();
        InitCommonControls();
        g_dialogMessages.clear();
        main_ = NewWindow();
        ShowWindow(main_, SW_SHOWDEFAULT);
        UpdateWindow(main_);
        dialog_ = CreateDialogParamA(nullptr, "Students", main_, RecordingDialogProc, 77);
        ASSERT_NE(dialog_, nullptr);
        widget_ = dynamic_cast<DialogWidget*>(WidgetOf(dialog_));
        ASSERT_NE(widget_, nullptr);
    }

    // Goes from id to handle to widget. To test that an id is absent, ask GetDlgItem itself, as
    // the 4711 check does.
    QWidget* Item(int id) { return WidgetOf(GetDlgItem(dialog_, id)); }

    // Runs the viewer's loop over what is waiting, the dialog manager first.
    void ThroughDialogManager() {
        // The count is read after the body, so at least one message is awaited even if none is
        // posted yet. Called with nothing on its way, this would sit out NextMessage's five
        // seconds and then fail on its WM_QUIT.
        do {
            MSG msg = NextMessage();
            // A fatal assertion leaves this helper only; the calling test carries on with its next
            // line.
            ASSERT_NE(msg.message, static_cast<UINT>(WM_QUIT));
            // A nonzero answer means the dialog manager has used up the message; dispatching it as
            // well would let one key act twice.
            if (!IsDialogMessageA(dialog_, &msg)) DispatchMessageA(&msg);
        } while (System().PostedCount() > 0);
    }

    HWND main_ = nullptr;
    HWND dialog_ = nullptr;
    // Not owned, and not renewed when a test replaces or destroys the dialog: after DestroyWindow
    // on dialog_ it must not be followed.
    DialogWidget* widget_ = nullptr;
};

TEST_F(QtDialogTest, DialogIsBuiltFromTheTemplateAtTheOwnersClientOrigin) {
    ASSERT_FALSE(g_dialogMessages.empty());
    EXPECT_EQ(g_dialogMessages[0].message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(g_dialogMessages[0].lParam, 77);
    EXPECT_TRUE(widget_->isVisible());
    EXPECT_EQ(widget_->windowTitle(), QStringLiteral("I'll be back..."));
    EXPECT_EQ(widget_->font().family(), QStringLiteral("DejaVu Sans"));
    // Measured at the client widget, so the owner's frame and menu bar are already left out of the
    // expected position.
    QPoint clientOrigin =
        dynamic_cast<TopLevelWidget*>(WidgetOf(main_))->Client()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(widget_->pos(), clientOrigin);

    // Dialog units: x * cx / 4, y * cy / 8 with the font's average letter width and height.
    QFontMetrics metrics(widget_->font());
    int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Rounds the average of the 52 letters to the nearest whole pixel: for a total of 400, 400 /
    // 26 is 15 and (15 + 1) / 2 gives 8, where 400 / 52 is about 7.7.
    int cx = (letters / 26 + 1) / 2, cy = metrics.height();
    // Multiplying before dividing keeps the fraction until the end: with cx 7 the width is 203 * 7
    // / 4 = 355, while 7 / 4 taken first would give 203.
    EXPECT_EQ(widget_->size(), QSize(203 * cx / 4, 211 * cy / 8));
    // Positions and sizes are scaled and rounded down one by one, not derived from a scaled right
    // or bottom edge. With cx 7 and cy 16 this list lies at 5, 50 and measures 330 by 238.
    EXPECT_EQ(Item(1004)->geometry(), QRect(3 * cx / 4, 25 * cy / 8, 189 * cx / 4, 119 * cy / 8));
    EXPECT_EQ(Item(9)->geometry(), QRect(4 * cx / 4, 6 * cy / 8, 54 * cx / 4, 14 * cy / 8));

    auto* load = qobject_cast<QPushButton*>(Item(9));
    auto* quit = qobject_cast<QPushButton*>(Item(2));
    ASSERT_TRUE(load && quit);
    EXPECT_EQ(load->text(), QStringLiteral("Load"));
    EXPECT_TRUE(load->isDefault());
    EXPECT_FALSE(quit->isDefault());
    // -1 is the customary id of static text, so the lookup has to treat it like any other id and
    // not as a sign of failure.
    auto* distance = qobject_cast<QLabel*>(WidgetOf(GetDlgItem(dialog_, -1)));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->text(), QStringLiteral("The current action:"));
    // The mask drops the vertical bits, which this check leaves open.
    EXPECT_EQ(distance->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(GetDlgItem(dialog_, 4711), nullptr);
    EXPECT_EQ(widget_->focusWidget(), load) << "the first tab stop has the focus";
}

TEST_F(QtDialogTest, ButtonsAndTheCloseBoxSendCommandsToTheDialogProcedure) {
    // Drops what building the dialog recorded, so the comparison at the end sees just the two
    // commands.
    g_dialogMessages.clear();
    // click() returns with the command still in the queue; the dialog procedure sees it when the
    // message is dispatched below.
    qobject_cast<QPushButton*>(Item(9))->click();
    MSG msg = NextMessage();
    EXPECT_EQ(msg.hwnd, dialog_);
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(GetDlgItem(dialog_, 9)));
    DispatchMessageA(&msg);
    // The close box asks instead of destroying: it posts a command with the id IDCANCEL, as a
    // Cancel button would, and the procedure decides.
    widget_->close();
    msg = NextMessage();
    DispatchMessageA(&msg);
    EXPECT_EQ(CommandsReceived(),
              (std::vector<WPARAM>{MAKEWPARAM(9, BN_CLICKED), MAKEWPARAM(IDCANCEL, 0)}));
}

TEST_F(QtDialogTest, KeyboardGoesThroughIsDialogMessage) {
    // The tab order under test is 9, 2, 1004, and backwards with Shift.
    QPointer<QWidget> load = Item(9), quit = Item(2), list = Item(1004);
    g_dialogMessages.clear();

    // The key press by itself moves nothing; the focus changes when IsDialogMessageA meets the
    // posted Tab.
    QTest::keyClick(load, Qt::Key_Tab);
    ThroughDialogManager();
    EXPECT_EQ(widget_->focusWidget(), quit);
    QTest::keyClick(quit, Qt::Key_Tab);
    ThroughDialogManager();
    // A list view may pass its focus to an inner widget, so a descendant counts as the list too.
    EXPECT_TRUE(list->isAncestorOf(widget_->focusWidget()) || widget_->focusWidget() == list);
    // Sent to whichever widget really has the focus, for the reason above. Qt reports Shift+Tab as
    // a key of its own, Backtab.
    QTest::keyClick(widget_->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ThroughDialogManager();
    EXPECT_EQ(widget_->focusWidget(), quit);
    QTest::keyClick(quit, Qt::Key_Backtab, Qt::ShiftModifier);
    ThroughDialogManager();
    EXPECT_EQ(widget_->focusWidget(), load);

    // Enter presses the default button, here 9, and Escape stands for IDCANCEL whether or not that
    // button has the focus.
    QTest::keyClick(load, Qt::Key_Return);
    ThroughDialogManager();
    QTest::keyClick(load, Qt::Key_Escape);
    ThroughDialogManager();
    // Space is the button's own key: the dialog manager hands it back and the button clicks.
    QTest::keyClick(load, Qt::Key_Space);
    ThroughDialogManager();
    // Three keys, three commands in this order: a key handled both by the dialog manager and by
    // the button would show up as an extra entry.
    EXPECT_EQ(CommandsReceived(),
              (std::vector<WPARAM>{MAKEWPARAM(9, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                   MAKEWPARAM(9, BN_CLICKED)}));
}

TEST_F(QtDialogTest, WithoutIsDialogMessageTabEnterAndEscapeDoNothing) {
    QWidget* load = Item(9);
    g_dialogMessages.clear();
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape}) {
        QTest::keyClick(load, key);
        // Waiting for the key-down proves that the key did arrive, so the checks below cannot pass
        // merely because nothing was delivered.
        MSG msg = WaitForMessage([](const MSG& m) { return m.message == WM_KEYDOWN; });
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(widget_->focusWidget(), load);
    EXPECT_TRUE(CommandsReceived().empty());
    // Nothing takes messages after the last key-down, so zero also shows that releasing a key
    // posts nothing and that dispatching the keys left nothing behind.
    EXPECT_EQ(System().PostedCount(), 0u);
}

TEST_F(QtDialogTest, ListViewMessagesReachTheListViewControl) {
    HWND list = GetDlgItem(dialog_, 1004);
    // A writable array, because pszText is a pointer to non-const characters.
    char header[] = "x:=";
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.cx = 30;
    column.pszText = header;
    EXPECT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
    char cell[] = "1.e+002";
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    // Row 5 lies beyond the end of an empty list: the item is appended instead, and the answer is
    // the index it really got, 0.
    item.iItem = 5;
    item.pszText = cell;
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    ListViewControl* control = DefaultQtBackend()->ListViewOf(list);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->headerText(0), QStringLiteral("x:="));
    EXPECT_EQ(control->cellText(0, 0), QStringLiteral("1.e+002"));
}

TEST_F(QtDialogTest, EveryArrowKeyOfABurstMovesTheListViewsSelectionOnce) {
    HWND list = GetDlgItem(dialog_, 1004);
    char header[] = "x:=";
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT;
    column.pszText = header;
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    char cell[] = "7.";
    // More rows than presses, so the selection cannot stop early at the last one: 600 presses from
    // row 0 end at row 600 of 0 to 999.
    for (int row = 0; row < 1000; ++row) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = cell;
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    auto* view = qobject_cast<QAbstractItemView*>(WidgetOf(list));
    ASSERT_NE(view, nullptr);
    view->setFocus();
    // The focus arrives first, which may make the first row current.
    QCoreApplication::processEvents();
    // Read after the focus events have run, or a row made current by them would be counted as a
    // move. It is -1 while no row is current.
    const int before = view->currentIndex().row();
    // More key-downs than any store of past key events would hold, all before the loop turns.
    constexpr int kPresses = 600;
    for (int i = 0; i < kPresses; ++i) {
        // Posted events belong to Qt, which deletes them after delivery; hence new and no delete
        // here.
        QApplication::postEvent(view,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
        QApplication::postEvent(view,
                                new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
    }
    // Delivers all 1200 events in one go without taking any message, so the whole burst is queued
    // before the first key is acted on.
    QCoreApplication::sendPostedEvents();
    // One message for a press and none for a release. A lower count would mean that presses had
    // been merged or lost.
    EXPECT_EQ(System().PostedCount(), static_cast<std::size_t>(kPresses));
    ThroughDialogManager();
    // Each Down moves down a row; without a current row, the first makes the first current.
    EXPECT_EQ(view->currentIndex().row(), before + kPresses);
}

// A list view that has taken messages takes the later ones by a shorter way; once it is
// destroyed, alone or with its dialog, its handle answers 0 like any dead one.
TEST_F(QtDialogTest, AListViewThatTookMessagesLeavesAHarmlessHandleWhenDestroyed) {
    struct Case {
        const char* name;
        bool wholeDialog;
    };
    for (const Case& destroyed : {Case{"the list view", false}, Case{"its dialog", true}}) {
        // A dialog of its own for each case.
        DestroyWindow(dialog_);
        // The handle of the earlier dialog is replaced, but widget_ still names the fixture's
        // first one, so this test keeps away from it.
        dialog_ = CreateDialogParamA(nullptr, "Students", main_, RecordingDialogProc, 0);
        ASSERT_NE(dialog_, nullptr);
        HWND list = GetDlgItem(dialog_, 1004);
        ASSERT_NE(list, nullptr);
        char header[] = "x:=";
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT;
        column.pszText = header;
        ASSERT_EQ(SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)), 0);
        char cell[] = "-2.5e+002";
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.pszText = cell;
        for (int row = 0; row < 3; ++row) {
            item.iItem = row;
            ASSERT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), row);
        }
        // The loop leaves iItem at 2, so this rewrites the last row with the text it already has.
        // Both kinds of message have now reached the living list, which is what the calls after
        // its destruction depend on.
        ASSERT_EQ(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)), TRUE);
        ListViewControl* control = DefaultQtBackend()->ListViewOf(list);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->rowCount(), 3) << destroyed.name;
        EXPECT_EQ(control->cellText(2, 0), QStringLiteral("-2.5e+002")) << destroyed.name;

        EXPECT_TRUE(DestroyWindow(destroyed.wholeDialog ? dialog_ : list)) << destroyed.name;
        // The lookup has to forget the control at once; a pointer left here would lead to a
        // deleted widget.
        EXPECT_EQ(DefaultQtBackend()->ListViewOf(list), nullptr) << destroyed.name;
        // The item still asks for row 2, so a living list would answer 2 and a 0 can only come
        // from the dead handle.
        EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0)
            << destroyed.name;
        // Set answers TRUE on a living list, as it did above, so 0 tells the two states apart here
        // as well.
        EXPECT_EQ(SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0)
            << destroyed.name;
    }
}

TEST_F(QtDialogTest, DestroyingTheDialogTakesItsControlsAndLeavesTheirHandlesHarmless) {
    HWND list = GetDlgItem(dialog_, 1004);
    // A QPointer becomes null when its widget is deleted, so it can be checked after the
    // destruction, where a plain pointer would dangle.
    QPointer<QWidget> listWidget = WidgetOf(list);
    QPointer<QWidget> dialogWidget = widget_;
    EXPECT_TRUE(DestroyWindow(dialog_));
    // No events run in between, so the widgets must be deleted within DestroyWindow and not by a
    // deferred delete.
    EXPECT_TRUE(dialogWidget.isNull());
    EXPECT_TRUE(listWidget.isNull());
    EXPECT_EQ(GetDlgItem(dialog_, 1004), nullptr);
    LVITEMA item{};
    EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // WM_DESTROY is the last thing the procedure hears; the messages sent to the dead handles do
    // not reach it.
    EXPECT_EQ(g_dialogMessages.back().message, static_cast<UINT>(WM_DESTROY));
}

// The viewer's request: its filter list, a 128-byte buffer, the file must exist.
class OpenFileTest : public QtPlatformTest {
protected:
    void SetUp() override {
        QtPlatformTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        // Descriptions and patterns alternate, each closed by a zero, and one more zero ends the
        // list. The zeros are appended as characters because a string literal would stop at its
        // first one.
        filter_ = EncodeAnsi(QString::fromUtf8("3-D picture (*.txt)")) + '\0' + "*.txt" + '\0' +
                  EncodeAnsi(QString::fromUtf8("Все файлы (*.*)")) + '\0' + "*.*" + '\0' + '\0';
        std::memset(buffer_, 0, sizeof buffer_);
        request_.lStructSize = sizeof request_;
        // The request borrows the bytes of filter_ and buffer_, so neither may be changed in size
        // or go away while a call is using it.
        request_.lpstrFilter = filter_.constData();
        request_.lpstrFile = buffer_;
        request_.nMaxFile = sizeof buffer_;
        request_.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    }

    QString MakeFile(const QString& name) {
        // The file is created empty and closed when it goes out of scope; the request's flags
        // demand that it exists.
        QString path = QDir(dir_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Answers the open dialog as a user does: types into its file-name field, presses Enter.
    void AnswerWith(const QString& path) {
        // A timer of zero fires once the dialog's own loop runs, so this must be called before
        // GetOpenFileNameA. If no dialog is active yet, it queues itself again.
        QTimer::singleShot(0, [this, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return AnswerWith(path);
            // Noted while the dialog is open; by the time the blocking call returns, the dialog
            // may be gone.
            seenFilter_ = dialog->selectedNameFilter();
            if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < combo->count(); ++i) seenFilterTexts_ << combo->itemText(i);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // An empty path stands for Cancel. A missing field cancels too, as otherwise the call
            // would never return and the test would hang.
            if (path.isEmpty() || !edit) return dialog->reject();
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        });
    }

    QTemporaryDir dir_;
    QByteArray filter_;
    char buffer_[128];
    OPENFILENAMEA request_{};
    QString seenFilter_;
    QStringList seenFilterTexts_;
};

TEST_F(OpenFileTest, ChosenPathComesBackAsFileSystemBytes) {
    QString path = MakeFile(QString::fromUtf8("сцена 1.txt"));
    AnswerWith(path);
    ASSERT_TRUE(GetOpenFileNameA(&request_));
    // The path comes back in the file system's encoding, not in the ANSI one used for the filter's
    // texts, so that it can be handed straight to a file call.
    EXPECT_EQ(QByteArray(buffer_), QFile::encodeName(path));
    // The offset counts bytes from the start of the buffer to the name: for /tmp/x/a.txt it would
    // be 7.
    EXPECT_EQ(std::string(buffer_ + request_.nFileOffset),
              std::string(QFile::encodeName(QString::fromUtf8("сцена 1.txt"))));
    EXPECT_EQ(seenFilter_, QStringLiteral("3-D picture (*.txt)")) << "the first filter is selected";
    EXPECT_EQ(seenFilterTexts_, (QStringList{QStringLiteral("3-D picture (*.txt)"),
                                             QString::fromUtf8("Все файлы (*.*)")}));
}

TEST_F(OpenFileTest, CancelOrAPathLongerThanTheBufferGivesFalseAndLeavesTheBuffer) {
    std::strcpy(buffer_, "");
    AnswerWith(QString());
    EXPECT_FALSE(GetOpenFileNameA(&request_));
    EXPECT_STREQ(buffer_, "");

    // The name takes 120 + 4 = 124 bytes; with its folder, a slash and the closing zero it no
    // longer fits into 128.
    QString longPath = MakeFile(QString(120, u'n') + QStringLiteral(".txt"));
    AnswerWith(longPath);
    EXPECT_FALSE(GetOpenFileNameA(&request_));
    EXPECT_STREQ(buffer_, "");
}

// The file dialogs alive, shown or not.
QList<QFileDialog*> FileDialogs() {
    QList<QFileDialog*> out;
    // allWidgets lists hidden widgets too, which is how a closed dialog that has been kept is
    // found.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget)) out << dialog;
    }
    return out;
}

// Enter while the completer's list of names is open. The list must close with the dialog, or
// it keeps the keyboard from every window; the dialog itself stays, hidden, until the next one
// opens.
TEST_F(OpenFileTest, AClosedDialogWaitsHiddenForTheNextOneAndLeavesNoListOpen) {
    const QString path = MakeFile(QStringLiteral("scene-a.txt"));
    MakeFile(QStringLiteral("scene-b.txt"));
    // Kept in a variable because the request holds a pointer to its bytes through both calls
    // below.
    const QByteArray folder = QFile::encodeName(dir_.path());
    request_.lpstrInitialDir = folder.constData();
    bool listShown = false;
    // Capturing locals by reference works because GetOpenFileNameA blocks, so they outlive the
    // callback.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* edit =
            dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        // Without a field or completer the dialog is dismissed so that the call returns; listShown
        // then stays false and reports it.
        if (!edit || !edit->completer()) return dialog ? dialog->reject() : void();
        QCompleter* completer = edit->completer();
        edit->setText(QStringLiteral("scene-"));
        // The folder's names come from the dialog's own thread.
        listShown = QTest::qWaitFor(
            [&] {
                // Asked again on every round: a list requested before the folder has been read has
                // nothing to show.
                completer->setCompletionPrefix(QStringLiteral("scene-"));
                completer->complete();
                return completer->popup()->isVisible();
            },
            5000);
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    ASSERT_TRUE(GetOpenFileNameA(&request_));
    EXPECT_TRUE(listShown);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    const QList<QFileDialog*> closed = FileDialogs();
    ASSERT_EQ(closed.size(), 1);
    EXPECT_FALSE(closed.front()->isVisible());

    // Becomes null on deletion, which the second opening is expected to cause.
    const QPointer<QFileDialog> first = closed.front();
    QList<QFileDialog*> whileOpen;
    QTimer::singleShot(0, [&] {
        whileOpen = FileDialogs();
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_FALSE(GetOpenFileNameA(&request_));
    EXPECT_TRUE(first.isNull()) << "the closed dialog goes before the next one opens";
    // Counted while the second dialog was open: 1 means the first had already gone, 2 that both
    // were alive together.
    EXPECT_EQ(whileOpen.size(), 1);
    EXPECT_EQ(FileDialogs().size(), 1);
}

// A process whose address space is capped has the dialog's back at once: kept, its reader
// thread and widgets would take room a load may need.
TEST_F(OpenFileTest, UnderACappedAddressSpaceTheDialogGoesAtOnce) {
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &was), 0);
    // A cap no process reaches, so that the address sanitizer's reservations still fit.
    rlimit capped = was;
    // The soft limit may not exceed the hard one, and it has to differ from RLIM_INFINITY to count
    // as a cap at all, hence one less.
    capped.rlim_cur = was.rlim_max == RLIM_INFINITY ? RLIM_INFINITY - 1 : was.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    AnswerWith(MakeFile(QStringLiteral("capped.txt")));
    const BOOL chosen = GetOpenFileNameA(&request_);
    // Restored before any check, and no fatal assertion stands between, so a failure cannot leave
    // later tests capped.
    setrlimit(RLIMIT_AS, &was);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(FileDialogs().isEmpty());
}

TEST(OpenFileFiltersTest, WindowsFilterPairsBecomeQtFiltersWithStarDotStarAsEveryFile) {
    // The literal's own closing zero follows the last written one and makes the double zero that
    // ends the list.
    const char filter[] = "3-D picture (*.txt)\0*.txt\0All (*.*)\0*.*\0Two\0*.a;*.b\0";
    // The patterns are added in brackets after the whole description, even if it shows them
    // already, and a semicolon becomes a space. In Qt *.* would match just names with a dot, so it
    // turns into *.
    EXPECT_EQ(NameFiltersFor(filter),
              (QStringList{QStringLiteral("3-D picture (*.txt) (*.txt)"),
                           QStringLiteral("All (*.*) (*)"), QStringLiteral("Two (*.a *.b)")}));
    EXPECT_TRUE(NameFiltersFor(nullptr).isEmpty());
    // A description without a pattern gives no filter, and reading stops at the empty string that
    // follows it.
    EXPECT_TRUE(NameFiltersFor("Lonely description\0").isEmpty());
}

}  // namespace
}  // namespace platform::testing
