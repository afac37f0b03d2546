// The viewer's keyboard as a user's keyboard drives it: key events come through Qt's window
// system interface to the window that has the keyboard focus, as the display delivers them.
// The menu is reached from the keyboard (F10, a tap of Alt, Alt+Ф with a Cyrillic layout), and
// the arrow keys turn the picture whichever of the main window's widgets holds the focus.
#include <gtest/gtest.h>

#include <windows.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "geometry/vertex_transforms.h"
#include "platform/core/window_system.h"
#include "scene/scene_model.h"
#include "tests/e2e/user_script.h"
#include "tests/e2e/viewer_steps.h"
#include "tests/e2e/viewer_widgets.h"

namespace {

using e2e::Check;
using e2e::UserScript;

// FileMenuOpenAt compares these texts with QAction::text() character for character, so a changed
// item text in the viewer, even an added "&", has to be repeated here.
const QString kLoadItem = QString::fromUtf8("Загрузка...");
const QString kQuitItem = QString::fromUtf8("Выход");

// A key as the keyboard gives it: to the window with the focus, or an open menu.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QString text = {}) {
    // Looked up anew for each key, because the key before it may have moved the focus to another
    // window of the viewer.
    QWindow* window = QGuiApplication::focusWindow();
    Check(window != nullptr, "a window has the keyboard focus");
    if (window == nullptr) {
        // Check only records the failure and lets the script run on, so the null window has to be
        // kept from sendKeyEvent here.
        return;
    }
    QTest::sendKeyEvent(QTest::Press, window, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, window, key, text, modifiers);
}

QMenuBar* MenuBar() {
    QWidget* main = e2e::MainWindow();
    return main != nullptr ? main->findChild<QMenuBar*>() : nullptr;
}

// Null when no popup is open, and also when the open popup is something other than a QMenu, such
// as a combo box's list.
QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

bool MenuBarSelected() {
    QMenuBar* bar = MenuBar();
    // A selected bar and an open menu both have an active action in the bar. The absence of a
    // popup tells them apart, so this turns false as soon as "&Файл" drops down.
    return bar != nullptr && QApplication::focusWidget() == bar && bar->activeAction() != nullptr &&
           OpenMenu() == nullptr;
}

bool FileMenuOpenAt(const QString& item) {
    QMenu* menu = OpenMenu();
    // The title is compared with its "&" mnemonic mark, and the active action is the highlighted
    // item. An open menu with no item highlighted does not count, which is why opening by keyboard
    // has to highlight the first item for the waits to end.
    return menu != nullptr && menu->title() == QString::fromUtf8("&Файл") &&
           menu->activeAction() != nullptr && menu->activeAction()->text() == item;
}

// A key together with the modifiers held and the text it types. The text is UTF-8 and becomes a
// QString in PressKey; keys that type nothing have an empty one.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
};

const Key kF10{Qt::Key_F10, Qt::NoModifier, ""};
const Key kEnter{Qt::Key_Return, Qt::NoModifier, "\r"};
const Key kDown{Qt::Key_Down, Qt::NoModifier, ""};
const Key kUp{Qt::Key_Up, Qt::NoModifier, ""};
const Key kEscape{Qt::Key_Escape, Qt::NoModifier, ""};
// The key that gives "Ф" with a Cyrillic layout, held with Alt.
const Key kAltEf{static_cast<Qt::Key>(0x0424), Qt::AltModifier, "ф"};

void PressKey(const Key& k) { Press(k.key, k.modifiers, QString::fromUtf8(k.text)); }

// The modifiers differ between the two events: Alt counts as held in its press and as no longer
// held in its release. No other key comes between them, which is what makes this a tap and not the
// start of a combination such as Alt+Ф.
void TapAlt() {
    QWindow* window = QGuiApplication::focusWindow();
    Check(window != nullptr, "a window has the keyboard focus");
    if (window != nullptr) {
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key_Alt, QString(), Qt::NoModifier);
    }
}

// One way through the menu. `quits` has to agree with the keys in `toChoose`: it decides which
// item must be highlighted before the last key and how the session is brought to its end.
struct MenuCase {
    const char* name;
    bool tapAlt;                // else the first key selects or opens the menu
    std::vector<Key> toOpen;    // after which "&Файл" is open at "Загрузка..."
    std::vector<Key> toChoose;  // moves to the item and chooses it
    bool quits;                 // "Выход" chosen, else "Загрузка..."
};

// The rows reach both items in different ways. In "F10 Down Down Enter", F10 selects the bar, the
// first Down opens the menu at "Загрузка...", the second moves to "Выход" and Enter chooses it. In
// "Alt Enter Up Enter", Up from the first item has to wrap round to "Выход".
const MenuCase kMenuCases[] = {
    {"F10 Enter Enter", false, {kF10, kEnter}, {kEnter}, false},
    {"F10 Down Down Enter", false, {kF10, kDown}, {kDown, kEnter}, true},
    {"Alt Enter Up Enter", true, {kEnter}, {kUp, kEnter}, true},
    {"Alt Down Enter", true, {kDown}, {kEnter}, false},
    {"Alt+F Down Enter", false, {kAltEf}, {kDown, kEnter}, true},
};

// Queues one session and runs it. Nothing is pressed while the steps are being added; they run
// inside RunViewer, which ends the process, so this can only be called in the child of a death
// test.
[[noreturn]] void ChooseFromTheKeyboard(const MenuCase& c) {
    UserScript script;
    script.WaitFor("the main window has the focus", [] {
        return e2e::ClientArea() != nullptr && QApplication::focusWidget() == e2e::ClientArea();
    });
    // Escape is pressed before the menu has been used, and the next step confirms that it neither
    // selected the bar nor opened a menu. The menu keys then start from a known state.
    script.Do("Escape on the bare window selects nothing", [] { PressKey(kEscape); });
    script.Do("no menu", [] { Check(!MenuBarSelected() && OpenMenu() == nullptr, "no menu"); });
    script.Do("open the menu", [c] {
        if (c.tapAlt) {
            // Checked in the same step, before the keys of `toOpen`, because the first of them
            // already opens the menu and the selected bar could no longer be seen.
            TapAlt();
            Check(MenuBarSelected(), "a tap of Alt selects the menu bar");
        }
        for (const Key& k : c.toOpen) {
            PressKey(k);
        }
    });
    script.WaitFor("\"&Файл\" open at its first item", [] { return FileMenuOpenAt(kLoadItem); });
    script.Do("choose", [c] {
        // Presses all keys but the last, so that the highlighted item can be checked before it is
        // chosen. For {kDown, kEnter} only Down is pressed here; for {kEnter} the loop does not
        // run. Writing i + 1 < size() avoids the unsigned wrap of size() - 1, but back() below
        // still needs at least one key.
        for (std::size_t i = 0; i + 1 < c.toChoose.size(); ++i) {
            PressKey(c.toChoose[i]);
        }
        Check(FileMenuOpenAt(c.quits ? kQuitItem : kLoadItem), "the arrows move to the item");
        PressKey(c.toChoose.back());
    });
    // "Загрузка..." leaves the viewer running with its dialog open, so the session has to choose
    // "Выход" as well to end with code 0. In the other rows the last key has already asked the
    // viewer to quit.
    if (!c.quits) {
        script.WaitFor("the control dialog", [] { return e2e::ControlDialog() != nullptr; });
        e2e::ChooseMenu(script, kQuitItem);
    }
    script.RunViewer();
}

TEST(KeyboardTest, TheMenuOpensAndChoosesFromTheKeyboard) {
    for (const MenuCase& c : kMenuCases) {
        // Every row gets a child process and with it a fresh viewer, so no row depends on the menu
        // state another one left. The name is printed when the row fails.
        EXPECT_EXIT(ChooseFromTheKeyboard(c), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

[[noreturn]] void EscapeLeavesTheMenu() {
    UserScript script;
    script.WaitFor("the main window has the focus", [] {
        return e2e::ClientArea() != nullptr && QApplication::focusWidget() == e2e::ClientArea();
    });
    script.Do("F10 and Escape", [] {
        PressKey(kF10);
        Check(MenuBarSelected(), "F10 selects the menu bar");
        PressKey(kEscape);
        Check(!MenuBarSelected(), "Escape leaves it");
    });
    // Down serves as a probe: on a bar that was still selected it would open "&Файл", as the "F10
    // Down" row above shows. The pause leaves time for a menu that opens late.
    script.Do("Down opens nothing now", [] { PressKey(kDown); });
    script.Pause(100);
    script.Do("no menu", [] { Check(OpenMenu() == nullptr, "no menu open"); });
    e2e::ChooseMenu(script, kQuitItem);
    script.RunViewer();
}

TEST(KeyboardTest, EscapeLeavesTheSelectedMenuBar) {
    EXPECT_EXIT(EscapeLeavesTheMenu(), ::testing::ExitedWithCode(0), "");
}

// Whole-number triangles without "[at_first]", so that no drift step moves the model.
std::string WriteScene() {
    return e2e::WriteFile(e2e::MakeFixtureDir() / "keys.txt",
                          "[triangles]\n60 20 400   520 60 400   120 330 400\n"
                          "-50 -40 10   30 -60 20   10 70 30\n");
}

// The sizes come first, so memcmp reads no further than either list holds. Comparing bits is
// stricter than ==, since 0.0 and -0.0 differ, and the expected model therefore has to come from
// the same TurnLeft as the viewer's.
bool SameBits(const VertexList& a, const VertexList& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

// Asks for the focused window, not the focused widget, so it holds whichever widget inside the
// main window has the focus.
bool MainWindowHasTheFocus() {
    QWidget* main = e2e::MainWindow();
    return main != nullptr && QGuiApplication::focusWindow() == main->windowHandle();
}

// Left, sent to the focused window, turns the picture once and repaints it.
void LeftTurnsThePicture(UserScript& script, const std::string& when) {
    // Shared between the two steps, which run only after this function has returned; a local
    // variable would be gone by then.
    auto expected = std::make_shared<VertexList>();
    script.WaitFor("the main window has the focus " + when, MainWindowHasTheFocus);
    script.Do("Left " + when, [expected] {
        Scene copy;
        // The turn is worked out on a copy just before the key is sent, so the expectation starts
        // from whatever earlier presses left behind. Calling this function several times in one
        // session is therefore possible.
        copy.MutableVertices() = e2e::SettledModel();
        TurnLeft(copy);
        *expected = copy.Vertices();
        PressKey({Qt::Key_Left, Qt::NoModifier, ""});
    });
    // Both conditions are needed: the model can already be turned while the window still has an
    // invalid area waiting for its paint.
    script.WaitFor("the picture turned and repainted " + when, [expected] {
        platform::WindowRecord* rec = platform::System().Windows().Find(appContext.hwndMain());
        return SameBits(e2e::SettledModel(), *expected) && rec != nullptr && rec->invalid.IsEmpty();
    });
}

// Takes the keyboard focus away from the picture in three ways, by a menu, by the closing dialog
// and by a message box, and after each of them sends Left. The scene is loaded first, because Left
// needs a picture to turn.
[[noreturn]] void KeysAfterMenuBoxAndDialog() {
    const std::string path = WriteScene();
    UserScript script;
    e2e::LoadThroughDialog(script, path);
    script.WaitFor("the picture loaded", [] {
        QAbstractItemModel* table = e2e::VertexTable();
        return viewerFlags.pictureReady() && table != nullptr && table->rowCount() == 2;
    });
    // A click on the menu bar activates the main window, as a window manager does.
    script.Do("activate the main window", [] { e2e::MainWindow()->activateWindow(); });
    script.WaitFor("the main window has the focus", MainWindowHasTheFocus);
    script.Do("open \"&Файл\" with the mouse", [] {
        QMenuBar* bar = MenuBar();
        QAction* file = bar->actions().value(0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
        Check(OpenMenu() != nullptr, "the menu opens");
    });
    // Leaving the menu takes two steps: the first Escape closes the popup but keeps the bar
    // selected, and only the second gives the keys back. A Left sent in between would go to the
    // menu bar.
    script.Do("Escape twice", [] {
        PressKey(kEscape);
        Check(OpenMenu() == nullptr && MenuBarSelected(), "the first Escape closes the menu");
        PressKey(kEscape);
        Check(!MenuBarSelected(), "the second leaves the menu bar");
    });
    LeftTurnsThePicture(script, "after the menu was left with Escape");

    script.Step(
        "Quit closes the dialog", [] { return e2e::DialogButton("Quit") != nullptr; },
        [] { e2e::DialogButton("Quit")->click(); });
    LeftTurnsThePicture(script, "after the dialog was closed");

    // With a picture already loaded, this item brings a message box and no dialog.
    e2e::ChooseMenu(script, kLoadItem);
    script.Step(
        "the box that the picture is loaded", [] { return e2e::OpenMessageBox() != nullptr; },
        [] { e2e::DismissMessageBox(e2e::OpenMessageBox()); });
    // Waits until the box is gone, since a key goes to the window with the focus and an open box
    // would take it.
    script.WaitFor("the box closed", [] { return e2e::OpenMessageBox() == nullptr; });
    LeftTurnsThePicture(script, "after a message box");

    e2e::ChooseMenu(script, kQuitItem);
    script.RunViewer();
}

TEST(KeyboardTest, ArrowsTurnThePictureAfterTheDialogTheMenuAndAMessageBox) {
    EXPECT_EXIT(KeysAfterMenuBoxAndDialog(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
