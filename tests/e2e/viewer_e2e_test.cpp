// The viewer end to end, as a user drives it: the menu, the control dialog, the real file
// dialog, the table, the picture's pixels, the keys, the notice boxes and the exit codes.
// Each scenario runs the whole program in a child process of its own, since the viewer loads
// one file per run.
#include <gtest/gtest.h>

#include <windows.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/message_boxes.h"
#include "scene/scene_model.h"
#include "tests/e2e/user_script.h"
#include "tests/e2e/viewer_steps.h"
#include "tests/e2e/viewer_widgets.h"

namespace {

using e2e::AnswerFileDialog;
using e2e::Check;
using e2e::ChooseMenu;
using e2e::ExpectBox;
using e2e::MakeFixtureDir;
using e2e::PressButton;
using e2e::UserScript;
using e2e::WriteFile;

const QString kLoadItem = QString::fromUtf8("Загрузка...");
const QString kQuitItem = QString::fromUtf8("Выход");
// The length of each idle measurement. The limit below is a tenth of it, so the viewer may use 150
// ms of CPU time during a pause of 1500 ms.
constexpr int kIdleMs = 1500;
// Far below what a loop that keeps receiving paints uses over the same time.
constexpr long long kIdleCpuLimitMs = kIdleMs / 10;

// A triangle left of the picture whose numbers show the table's formats, the probe triangle
// the key tests watch, and two vertices that make no triangle.
constexpr const char* kProbeScene =
    "// comments stand before the first section, where every token is ignored\n"
    "[at_first] 100 100 100\n"
    "[triangles]\n"
    "-250 -999 99   -995 -300 7   -2147483648 -1000 123456\n"
    "60 20 400   520 60 400   120 330 400\n"
    "5 5 5   6 6 6\n";
// The eight vertices of kProbeScene in file order, as they stand right after the load and before
// any drift. The two lists have to be changed together, since the tests compare the loaded model
// with this one.
const VertexList kProbeVertices = {
    {-250, -999, 99}, {-995, -300, 7}, {-2147483648.0, -1000, 123456},
    {60, 20, 400},    {520, 60, 400},  {120, 330, 400},
    {5, 5, 5},        {6, 6, 6},
};
// Counted from zero: the triangle made of vertices 3 to 5, starting at (60, 20, 400).
constexpr int kProbeTriangle = 1;

// Compares with a tolerance, because the tests work out their expected models with formulas of
// their own, whose last bits may differ from the viewer's.
bool SameModel(const VertexList& a, const VertexList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    const auto near = [](double x, double y) {
        // The tolerance grows with the value but does not fall below 1e-9. At 60 it is 6e-8, far
        // less than a drift step of 0.01. At -2147483648 it is about 2.1, so a drift step cannot
        // be seen in that coordinate and the other ones have to show it.
        return std::fabs(x - y) <= 1e-9 * std::max(1.0, std::fabs(x));
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!near(a[i].x, b[i].x) || !near(a[i].y, b[i].y) || !near(a[i].z, b[i].z)) {
            return false;
        }
    }
    return true;
}

// One drift step of the probe scene, whose start point is (100, 100, 100).
Vertex Drifted(const Vertex& v) { return {v.x - 1.0 / 100, v.y - 1.0 / 100, v.z - 1.0 / 100}; }

// Applies `f` to each vertex and keeps the order, which SameModel depends on. Calls can be nested:
// Map(Map(model, turn), Drifted) turns first and drifts afterwards.
VertexList Map(const VertexList& model, Vertex (*f)(const Vertex&)) {
    VertexList out;
    for (const Vertex& v : model) {
        out.push_back(f(v));
    }
    return out;
}

// Makes an empty list, which a step fills later while the viewer runs. Shared ownership lets
// several steps use it, even after the function that queued them has returned.
std::shared_ptr<VertexList> Snapshot() { return std::make_shared<VertexList>(); }

// Whether the checks that lean on the scheduler are made: that no box comes within a pause and
// that the viewer uses little CPU time while idle. Under a slow or crowded machine (the
// sanitizers) they say nothing sure, so they run in suites of their own, ViewerTiming.
enum class Timing { kUnchecked, kChecked };

// Unchecked, only a box already open is seen: one that an action opens at once is, since the
// step that acted blocks inside the box's loop while the script goes on.
void ExpectNoBoxFor(UserScript& script, int ms, const std::string& why, Timing timing) {
    if (timing == Timing::kChecked) script.Pause(ms);
    // Looks once, at the moment this step runs. With checked timing the pause before it gives a
    // late box time to appear.
    script.Do("no box: " + why, [why] { Check(e2e::OpenMessageBox() == nullptr, why); });
}

void ExpectIdle(UserScript& script, const std::string& when, Timing timing) {
    if (timing == Timing::kUnchecked) return;
    // Carries the first reading from one step to the other. The difference covers just the pause
    // between them, so the CPU time used earlier in the session does not count.
    auto before = std::make_shared<long long>();
    script.Do("note the CPU time " + when, [before] { *before = e2e::CpuTimeMs(); });
    script.Pause(kIdleMs);
    script.Do("idle " + when, [before, when] {
        const long long used = e2e::CpuTimeMs() - *before;
        Check(used <= kIdleCpuLimitMs,
              "CPU time while idle " + when + ": " + std::to_string(used) + " ms");
    });
}

// Goes to the given widget whether or not it has the focus, so these tests show what a key does
// but not how it finds its way to the widget.
void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(target, key, modifiers);
}

// Falls back to the dialog when no widget has the focus, and is null when there is no dialog
// either, so it is meant for steps that run with the dialog open.
QWidget* KeyboardFocus() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : e2e::ControlDialog();
}

// Green inside the probe triangle, white on its outline and on the background.
void CheckPictureShows(const VertexList& model, const std::string& when) {
    // Samples four points: the triangle's centroid, the middle of its first edge, a spot near the
    // lower left corner and the place of the trailing vertex (5, 5). For the scene as loaded, the
    // centroid is at about (233, 137) and the middle of the edge at (290, 40) in model
    // coordinates. Both are worked out from `model`, so it has to be the one that the last paint
    // drew.
    const QImage picture = e2e::Picture();
    const e2e::ScreenTriangle t = e2e::OnPicture(model, kProbeTriangle);
    const auto at = [&](double x, double y) {
        return picture.pixel(static_cast<int>(x), static_cast<int>(y));
    };
    Check(e2e::IsGreen(at((t.x[0] + t.x[1] + t.x[2]) / 3, (t.y[0] + t.y[1] + t.y[2]) / 3)),
          "green inside the triangle " + when);
    Check(e2e::IsWhite(at((t.x[0] + t.x[1]) / 2, (t.y[0] + t.y[1]) / 2)),
          "white on the triangle's outline " + when);
    Check(e2e::IsWhite(at(20, picture.height() - 20)), "white background " + when);
    const QPoint trailing = e2e::PictureOrigin() + QPoint(5, 5);
    Check(e2e::IsWhite(picture.pixel(trailing)), "nothing drawn for the two trailing vertices");
}

// A key and the change that one press has to make to every vertex, written out here apart from the
// viewer's own code. `presses` is how often the key is sent before the picture is probed. The
// transforms capture nothing, which lets them be plain function pointers that Map accepts.
struct BoundKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int presses;
    Vertex (*transform)(const Vertex&);
};

// About 0.99955 and 0.029996 for one turn of 0.03 rad. They stand at namespace scope because the
// transforms below use them without capturing anything.
const double c = std::cos(0.03);
const double s = std::sin(0.03);

// The rows run one after another on the same loaded model, each starting where the one before left
// it. A new row therefore also changes the positions that the later rows and the last look at the
// picture start from.
const BoundKey kBoundKeys[] = {
    {"Left", Qt::Key_Left, Qt::NoModifier, 1,
     [](const Vertex& v) {
         // Turns x and y and keeps z: (520, 60) goes to about (521.57, 44.37).
         return Vertex{c * v.x + s * v.y, -s * v.x + c * v.y, v.z};
     }},
    {"Up", Qt::Key_Up, Qt::NoModifier, 1,
     [](const Vertex& v) {
         // Turns x and z and keeps y, so the depth shows up sideways: for x = 60 and z = 400 the
         // new x is about 47.97 and the new z about 401.62.
         return Vertex{c * v.x - s * v.z, v.y, s * v.x + c * v.z};
     }},
    {"Down", Qt::Key_Down, Qt::NoModifier, 1,
     [](const Vertex& v) {
         // Turns y and z and keeps x: for y = 20 and z = 400 the new y is about 31.99 and the new
         // z about 399.22.
         return Vertex{v.x, c * v.y + s * v.z, -s * v.y + c * v.z};
     }},
    // A press moves the picture by a fraction of a pixel: enough presses to see it.
    {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, 30,
     [](const Vertex& v) {
         // One press moves x = 520 by only 0.52. Thirty presses scale it by about 1.030, to
         // roughly 536 before drift.
         return Vertex{1.001 * v.x, 1.001 * v.y, v.z + 3};
     }},
    {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, 30,
     [](const Vertex& v) {
         // Not the exact inverse of plus: 1.001 * 0.999 is 0.999999, so an equal number of presses
         // does not bring back the same model.
         return Vertex{0.999 * v.x, 0.999 * v.y, v.z - 3};
     }},
};

// Each press transforms the model and repaints it, and the repaint drifts it one step; the
// picture then shows the probe triangle where the transform took it.
void PressBoundKey(UserScript& script, const BoundKey& bound) {
    // `before` holds the model from ahead of the first press and serves the final look at the
    // pixels. `expected` is overwritten for each press and serves the wait that follows it.
    auto before = Snapshot();
    auto expected = Snapshot();
    script.Do(std::string("note the picture before ") + bound.name,
              [before] { *before = e2e::SettledModel(); });
    for (int i = 0; i < bound.presses; ++i) {
        // The expectation starts from the model as it stands now, so errors do not add up over
        // thirty presses. The order matters: for x = 100, plus and then drift gives 100.09, while
        // drift and then plus would give 100.08999, which is further off than SameModel allows.
        script.Do(std::string("press ") + bound.name, [expected, bound] {
            *expected = Map(Map(e2e::SettledModel(), bound.transform), Drifted);
            PressKey(e2e::ClientArea(), bound.key, bound.modifiers);
        });
        // Each press is waited for before the next one is sent. Otherwise two presses could share
        // one repaint, and the drift would be a step short of the expectation.
        script.WaitFor(std::string("the model after ") + bound.name,
                       [expected] { return SameModel(e2e::SettledModel(), *expected); });
    }
    script.Do(std::string("probe the picture after ") + bound.name, [before, bound] {
        const QImage picture = e2e::Picture();
        const e2e::ScreenTriangle now = e2e::OnPicture(e2e::SettledModel(), kProbeTriangle);
        const e2e::ScreenTriangle then = e2e::OnPicture(*before, kProbeTriangle);
        // `gained` holds pixels the triangle moved onto and `lost` those it left, which is the
        // same question with the two triangles swapped. Together they show that the new place is
        // painted and the old one erased.
        const auto gained = e2e::PixelsInsideButOutside(now, then, 3, picture.size());
        const auto lost = e2e::PixelsInsideButOutside(then, now, 3, picture.size());
        // all_of is true for an empty list, so a triangle that had not moved would pass both
        // colour checks below. This check rules that out.
        Check(!gained.empty() || !lost.empty(),
              std::string("the probe triangle moves visibly under ") + bound.name);
        Check(std::all_of(gained.begin(), gained.end(),
                          [&](QPoint p) { return e2e::IsGreen(picture.pixel(p)); }),
              std::string("green where the triangle went under ") + bound.name);
        Check(std::all_of(lost.begin(), lost.end(),
                          [&](QPoint p) { return e2e::IsWhite(picture.pixel(p)); }),
              std::string("white where the triangle left under ") + bound.name);
    });
}

class ViewerTest : public ::testing::Test {
protected:
    // In this style the child of a death test starts the test program afresh and runs it up to the
    // EXPECT_EXIT, instead of going on from a bare fork of a process that may have threads. The
    // code ahead of EXPECT_EXIT in a test therefore runs in the child too.
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A: start; B: the dialog open, nothing chosen; C: a picture loaded; E: the dialog closed
// after the load; then "Выход".
[[noreturn]] void LoadTurnAndQuit(Timing timing) {
    const std::string path = WriteFile(MakeFixtureDir() / "probe.txt", kProbeScene);
    UserScript script;
    auto loaded = Snapshot();

    script.WaitFor("the main window", [] { return e2e::ClientArea() != nullptr; });
    ExpectIdle(script, "before a load", timing);
    script.Do("state A: a blank picture that the keys do not change", [] {
        const QImage picture = e2e::Picture();
        // A null picture starts as false, so both loops are skipped and the check below fails.
        bool white = !picture.isNull();
        for (int y = 0; white && y < picture.height(); ++y) {
            for (int x = 0; white && x < picture.width(); ++x) {
                white = e2e::IsWhite(picture.pixel(x, y));
            }
        }
        Check(white, "the picture is white before a load");
        // All bound keys are sent while there is no model. The pause after this step gives them
        // time to take effect before the next step looks for a model or a dialog.
        for (const BoundKey& bound : kBoundKeys) {
            PressKey(e2e::ClientArea(), bound.key, bound.modifiers);
        }
    });
    script.Pause(100);
    script.Do("state A: nothing loaded, nothing open", [] {
        Check(scene.Count() == 0, "no model before a load");
        Check(e2e::ControlDialog() == nullptr, "no dialog at start");
    });

    ChooseMenu(script, kLoadItem);
    script.WaitFor("state B: the dialog", [] { return e2e::VertexTable() != nullptr; });
    // Chosen a second time while the dialog is open, the item brings a notice, which ExpectBox
    // looks for next.
    ChooseMenu(script, kLoadItem);
    ExpectBox(script, QString::fromUtf8("Может хватит"), "???", QMessageBox::Information, false);

    PressButton(script, "Load");
    AnswerFileDialog(script, path);
    // All eight vertices count, including the two that make no triangle; the table lists only
    // whole triangles and so has two rows.
    script.WaitFor("state C: the model loaded", [] { return scene.Count() == 8; });
    script.Do("the table lists the two whole triangles", [] {
        QAbstractItemModel* table = e2e::VertexTable();
        // Numbers are shown with two significant digits and three exponent digits, and trailing
        // zeros are dropped while the point stays. So -999 rounds to "-1.e+003", 123456 becomes
        // "1.2e+005" and 7 becomes "7.", while 99 and 60 fit in two digits and are shown as they
        // are.
        const char* rows[2][9] = {
            {"-2.5e+002", "-1.e+003", "99", "-1.e+003", "-3.e+002", "7.", "-2.1e+009", "-1.e+003",
             "1.2e+005"},
            {"60", "20", "4.e+002", "5.2e+002", "60", "4.e+002", "1.2e+002", "3.3e+002", "4.e+002"},
        };
        Check(table->rowCount() == 2, "rows: " + std::to_string(table->rowCount()));
        // The bound on rowCount() keeps a table that is too short from being asked for rows it
        // does not have; the check above has already recorded the failure.
        for (int r = 0; r < 2 && r < table->rowCount(); ++r) {
            for (int col = 0; col < 9; ++col) {
                const QString text = table->index(r, col).data().toString();
                Check(text == rows[r][col], "cell " + std::to_string(r) + "," +
                                                std::to_string(col) + ": " + text.toStdString());
            }
        }
    });
    // The paint that follows the load draws the model as loaded, then drifts it once.
    script.WaitFor("the picture drawn without a key press",
                   [] { return SameModel(e2e::SettledModel(), Map(kProbeVertices, Drifted)); });
    // The picture is compared with the numbers as loaded, because it was painted before the drift.
    // The model itself has moved on by now, 60 to 59.99, and that state is kept in `loaded` for
    // the checks of idling and of the inert keys.
    script.Do("the first picture", [loaded] {
        CheckPictureShows(kProbeVertices, "after the load");
        *loaded = e2e::SettledModel();
    });
    ExpectIdle(script, "after a load", timing);
    // The drift belongs to repaints, so with nothing to repaint the model has to stay where the
    // first paint left it.
    script.Do("no drift while idle", [loaded] {
        Check(SameModel(e2e::SettledModel(), *loaded), "the model did not move while idle");
    });

    // Plus and minus here lack the keypad modifier, which is all that separates them from the
    // bound keys. The keys are sent in one go and judged after the pause, since no change is
    // expected that could be waited for.
    script.Do("inert keys", [] {
        const std::pair<Qt::Key, Qt::KeyboardModifiers> inert[] = {
            {Qt::Key_Right, Qt::NoModifier},
            {Qt::Key_Plus, Qt::NoModifier},
            {Qt::Key_Minus, Qt::NoModifier},
            {Qt::Key_A, Qt::NoModifier},
        };
        for (const auto& [key, modifiers] : inert) {
            PressKey(e2e::ClientArea(), key, modifiers);
        }
    });
    script.Pause(150);
    script.Do("the inert keys changed nothing", [loaded] {
        Check(SameModel(e2e::SettledModel(), *loaded),
              "Right and the main plus and minus are inert");
    });

    for (const BoundKey& bound : kBoundKeys) {
        PressBoundKey(script, bound);
    }

    // Resizing repaints the whole window, and each repaint is one more drift step.
    auto expected = Snapshot();
    // The window gets 40 pixels narrower and then as much wider again, so later checks see the
    // size it had before.
    for (int resize = 0; resize < 2; ++resize) {
        script.Do("resize the main window", [expected, resize] {
            *expected = Map(e2e::SettledModel(), Drifted);
            QWidget* main = e2e::MainWindow();
            main->resize(main->width() + (resize == 0 ? -40 : 40), main->height());
        });
        script.WaitFor("one drift step for the repaint",
                       [expected] { return SameModel(e2e::SettledModel(), *expected); });
        // The wait ends as soon as the first drift step is there. Only the look after this pause
        // can tell whether a second repaint followed.
        script.Pause(150);
        script.Do("and only one", [expected] {
            Check(SameModel(e2e::SettledModel(), *expected), "one drift step per repaint");
        });
    }

    script.Do("Paint and Move... do nothing", [expected] {
        *expected = e2e::SettledModel();
        e2e::DialogButton("Paint")->click();
        e2e::DialogButton("Move...")->click();
    });
    ExpectNoBoxFor(script, 150, "after Paint and Move...", timing);
    script.Do("nothing changed", [expected] {
        Check(SameModel(e2e::SettledModel(), *expected), "Paint and Move... leave the model");
        // Sorted, so that the order in which the texts come back does not matter. The expected
        // list has to be in sorted order too, and its spelling and spaces are compared exactly.
        std::vector<QString> texts = e2e::DialogStaticTexts();
        std::sort(texts.begin(), texts.end());
        const std::vector<QString> statics = {"", "", "Distace.     Z=", "The current action:"};
        Check(texts == statics, "the dialog's static fields");
    });

    // With a picture loaded, the button answers with a notice. The step after the box confirms
    // that no file dialog came up as well.
    PressButton(script, "Load");
    ExpectBox(script,
              QString::fromUtf8("Извините, но в данной версии программы\n Вы можете загрузить "
                                "только ОДНУ Б.Д."),
              QString::fromUtf8("Всё будет Ха-Ра-ШО"), QMessageBox::Information, true);
    script.Do("no second file dialog",
              [] { Check(e2e::OpenFileDialog() == nullptr, "Load opens no file dialog twice"); });

    // The dialog has to be gone before the menu item is tried again, since the item brought
    // another notice while the dialog was open.
    PressButton(script, "Quit");
    script.WaitFor("state E: the dialog closed", [] { return e2e::ControlDialog() == nullptr; });
    ChooseMenu(script, kLoadItem);
    ExpectBox(script, QString::fromUtf8("Изображение УЖЕ загружено, наслаждайтесь..."),
              QString::fromUtf8("Ля-Ля-Ля"), QMessageBox::Critical, false);
    // The expected place now comes from the current model, because the keys and the repaints have
    // moved it away from kProbeVertices.
    script.Do("state E: no dialog, the picture stays", [] {
        Check(e2e::ControlDialog() == nullptr, "the dialog is not reopened after a load");
        CheckPictureShows(e2e::SettledModel(), "in state E");
    });

    ChooseMenu(script, kQuitItem);
    script.RunViewer();
}

TEST_F(ViewerTest, LoadsTurnsZoomsDriftsAndQuits) {
    EXPECT_EXIT(LoadTurnAndQuit(Timing::kUnchecked), ::testing::ExitedWithCode(0), "");
}

// A: start; B: the dialog open; D: closed with nothing chosen; B': reopened without a notice;
// the dialog's keyboard; a cancelled file dialog; a long non-ASCII path; the close box.
[[noreturn]] void CloseCancelAndLoadLongPath(Timing timing) {
    const std::filesystem::path dir = MakeFixtureDir() /
                                      "Сцены для просмотра с довольно длинным именем" /
                                      "ещё одна папка, чтобы путь был длиннее";
    // Here the start point follows the triangles. It still has to set the drift, because the wait
    // after the load needs the first x to move away from 100.
    const std::string path = WriteFile(dir / "треугольник.txt",
                                       "[triangles] 100 100 0  300 120 0  150 300 0\n"
                                       "[at_first] 50 50 50\n");
    // size() counts UTF-8 bytes, so each Cyrillic letter adds two. The check guards the fixture
    // itself: with shorter folder names the test would no longer cover a long path.
    Check(path.size() > 127, "the fixture's path is long: " + std::to_string(path.size()));
    UserScript script;

    ChooseMenu(script, kLoadItem);
    script.WaitFor("state B: the dialog", [] { return e2e::VertexTable() != nullptr; });
    script.Do("nine columns, no rows", [] {
        QAbstractItemModel* table = e2e::VertexTable();
        const char* headers[9] = {"x:=", "y:=", "z:=", "x:=", "y:=", "z:=", "x:=", "y:=", "z:="};
        Check(table->columnCount() == 9, "columns: " + std::to_string(table->columnCount()));
        for (int col = 0; col < 9 && col < table->columnCount(); ++col) {
            Check(table->headerData(col, Qt::Horizontal).toString() == headers[col],
                  "header " + std::to_string(col));
        }
        Check(table->rowCount() == 0, "no rows before a load");
    });

    // Tab and Shift+Tab move between the controls; Escape closes the dialog like Quit.
    script.Do("Tab", [] {
        Check(QApplication::focusWidget() == e2e::DialogButton("Load"), "the focus starts on Load");
        // Each focus move is followed by a wait, because the next key goes to whatever widget has
        // the focus when its step runs.
        PressKey(KeyboardFocus(), Qt::Key_Tab, Qt::NoModifier);
    });
    script.WaitFor("the focus on Quit",
                   [] { return QApplication::focusWidget() == e2e::DialogButton("Quit"); });
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still held.
    script.Do("Shift+Tab", [] { PressKey(KeyboardFocus(), Qt::Key_Backtab, Qt::ShiftModifier); });
    script.WaitFor("the focus back on Load",
                   [] { return QApplication::focusWidget() == e2e::DialogButton("Load"); });
    script.Do("Escape", [] { PressKey(KeyboardFocus(), Qt::Key_Escape, Qt::NoModifier); });
    script.WaitFor("state D: the dialog closed", [] { return e2e::ControlDialog() == nullptr; });

    ChooseMenu(script, kLoadItem);
    script.WaitFor("state B': the dialog again", [] { return e2e::VertexTable() != nullptr; });
    ExpectNoBoxFor(script, 200, "reopening the dialog when nothing was loaded", timing);
    script.Do("Enter presses Load",
              [] { PressKey(KeyboardFocus(), Qt::Key_Return, Qt::NoModifier); });
    script.WaitFor("the file dialog", [] { return e2e::OpenFileDialog() != nullptr; });
    ExpectIdle(script, "while the file dialog is open", timing);
    script.Do("cancel the file dialog",
              [] { PressKey(e2e::OpenFileDialog(), Qt::Key_Escape, Qt::NoModifier); });
    script.WaitFor("the file dialog gone", [] { return e2e::OpenFileDialog() == nullptr; });
    ExpectNoBoxFor(script, 150, "after cancelling the file dialog", timing);
    // A cancelled choice has to leave state B as it was: the dialog open, the table without rows
    // and no model. The load that follows starts from there.
    script.Do("the cancel changed nothing", [] {
        Check(e2e::ControlDialog() != nullptr, "the dialog stays open");
        Check(e2e::VertexTable()->rowCount() == 0 && scene.Count() == 0, "nothing loaded");
    });

    PressButton(script, "Load");
    AnswerFileDialog(script, path);
    // The count is tested first, so that element 0 exists when it is read. The first x is 100 in
    // the file and changes only with the drift of a paint, so a different value shows that the
    // picture has been drawn.
    script.WaitFor("the picture drawn",
                   [] { return scene.Count() == 3 && e2e::SettledModel()[0].x != 100; });
    script.Do("the long path loaded", [] {
        // Column 3 is the x of the second vertex, 300, shown as "3.e+002".
        QAbstractItemModel* table = e2e::VertexTable();
        Check(table->rowCount() == 1 && table->index(0, 3).data().toString() == "3.e+002",
              "the table lists the triangle");
        const QImage picture = e2e::Picture();
        // The mean of the three corners: (100 + 300 + 150) / 3 is 183 and (100 + 120 + 300) / 3 is
        // 173 in whole pixels. The small drift does not take this point out of the triangle.
        const QPoint centroid = e2e::PictureOrigin() + QPoint(183, 173);
        Check(e2e::IsGreen(picture.pixel(centroid)), "the triangle is drawn");
    });
    // Ends the session through the window's close box instead of the menu; the test expects exit
    // code 0 for this way out too.
    script.Do("the main window's close box", [] { e2e::MainWindow()->close(); });
    script.RunViewer();
}

TEST_F(ViewerTest, ReopensAfterCloseCancelsAndLoadsALongPath) {
    EXPECT_EXIT(CloseCancelAndLoadLongPath(Timing::kUnchecked), ::testing::ExitedWithCode(0), "");
}

// The same sessions with the checks that need a quiet machine.
using ViewerTiming = ViewerTest;

TEST_F(ViewerTiming, NoBoxComesAndTheViewerIdlesDuringALoadSession) {
    EXPECT_EXIT(LoadTurnAndQuit(Timing::kChecked), ::testing::ExitedWithCode(0), "");
}

TEST_F(ViewerTiming, NoBoxComesAndTheViewerIdlesWhileReopeningAndCancelling) {
    EXPECT_EXIT(CloseCancelAndLoadLongPath(Timing::kChecked), ::testing::ExitedWithCode(0), "");
}

// The file vanishes between choosing it and reading it.
[[noreturn]] void ChosenFileVanishes() {
    const std::string path = WriteFile(MakeFixtureDir() / "gone.txt", kProbeScene);
    UserScript script;
    ChooseMenu(script, kLoadItem);
    PressButton(script, "Load");
    script.Step(
        "choose a file that is then removed", [] { return e2e::OpenFileDialog() != nullptr; },
        [path] {
            QFileDialog* dialog = e2e::OpenFileDialog();
            // Connected before the dialog is answered, so the file is removed while the choice is
            // being reported. The name exists when it is picked and is gone by the time the dialog
            // has returned it to the viewer.
            QObject::connect(dialog, &QFileDialog::fileSelected,
                             [path] { std::filesystem::remove(path); });
            e2e::AnswerFileDialog(dialog, QString::fromStdString(path));
        });
    ExpectBox(
        script,
        QString::fromUtf8("Файл не может быть открыт в данный момент. Повторите запрос позднее"),
        "Actung", QMessageBox::Information, true);
    // No step asks the viewer to quit: once the box is answered it has to end by itself, with the
    // code 1 that the test expects.
    script.RunViewer();
}

TEST_F(ViewerTest, AFileThatCannotBeOpenedEndsWithCodeOne) {
    EXPECT_EXIT(ChosenFileVanishes(), ::testing::ExitedWithCode(1), "");
}

[[noreturn]] void ClassAlreadyTaken() {
    // Takes the window class name in this same process before WinMain runs, so that the viewer's
    // own registration fails. The name has to match the one the viewer registers; otherwise the
    // viewer would start normally and no box would come.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
    wc.lpszClassName = "Animation";
    Check(RegisterClassA(&wc) != 0, "the class name taken before the viewer starts");
    UserScript script;
    ExpectBox(script,
              QString::fromUtf8("Ошибка при регистрации класса окна. Повторите запрос позднее"),
              QString::fromUtf8("Ошибка"), QMessageBox::Critical, false);
    // The failure has to come before any window is made, and the viewer then ends without being
    // asked to.
    script.Do("no main window", [] { Check(e2e::MainWindow() == nullptr, "no main window"); });
    script.RunViewer();
}

TEST_F(ViewerTest, AFailedClassRegistrationEndsWithCodeOne) {
    EXPECT_EXIT(ClassAlreadyTaken(), ::testing::ExitedWithCode(1), "");
}

// The two failures a user cannot bring about, shown by their own operations.
struct FailureBox {
    const char* name;
    // A plain function pointer, as RunCall takes one; the lambdas in the table convert to it
    // because they capture nothing.
    void (*show)();
    const char* text;
    const char* caption;
    // RunCall ends with 0 when the operation returns. A 1 therefore means that the operation ended
    // the process itself, and a 0 that the viewer could go on after the box.
    int exitCode;
};

const FailureBox kFailureBoxes[] = {
    {"main window", [] { ShowMainWindowFailed(); }, "Невозможно создать главное окно", "Ошибка", 1},
    {"dialog", [] { ShowDialogCreationFailed(); }, "Я не могу сделать это", "Ля-Ля-Ля", 0},
};

[[noreturn]] void ShowFailureBox(const FailureBox& row) {
    UserScript script;
    // The answer to the box is queued first, since `show` is expected to block inside the box
    // until a step closes it.
    ExpectBox(script, QString::fromUtf8(row.text), QString::fromUtf8(row.caption),
              QMessageBox::Critical, false);
    script.RunCall(row.show);
}

TEST_F(ViewerTest, CreationFailureBoxes) {
    for (const FailureBox& row : kFailureBoxes) {
        // Names the row in a failure message, as both rows report from the same line.
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(ShowFailureBox(row), ::testing::ExitedWithCode(row.exitCode), "");
    }
}

}  // namespace
