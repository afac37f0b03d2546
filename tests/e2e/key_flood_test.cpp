// Keys that come faster than the picture can be repainted: every key-down reaches the window
// procedure and turns the model once, in order, however many arrive between two turns of the
// loop; the repaints they ask for are merged into the few that come when the queue runs dry, so
// a burst of keys never leaves the window working through a backlog of paints.
#include <gtest/gtest.h>

#include <windows.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPushButton>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/app_state.h"
#include "geometry/vertex_transforms.h"
#include "platform/core/window_system.h"
#include "scene/scene_model.h"
#include "tests/e2e/user_script.h"
#include "tests/e2e/viewer_steps.h"
#include "tests/e2e/viewer_widgets.h"
#include "tests/support/spread_triangles.h"

namespace {

using e2e::Check;
using e2e::UserScript;

// One paint when the burst is taken in at once; a few if the loop happens to look in between.
constexpr int kMostPaints = 10;

// The viewer's own window procedure, wrapped to count the paints it receives.
WNDPROC g_viewerProc = nullptr;
int g_paints = 0;
int g_keyDowns = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ++g_paints;
    }
    if (message == WM_KEYDOWN) {
        ++g_keyDowns;
    }
    return g_viewerProc(hwnd, message, wParam, lParam);
}

platform::WindowRecord* MainWindowRecord() {
    return platform::System().Windows().Find(appContext.hwndMain());
}

// Whole-number triangles over the picture, without "[at_first]", so that no drift step moves
// the model between the turns.
std::string WriteScene(int triangles) {
    const std::string path = (e2e::MakeFixtureDir() / "flood.txt").string();
    std::ofstream out(path);
    out << "[triangles]\n";
    support::SpreadTriangles(7).Write(out, triangles);
    return path;
}

bool SameBits(const VertexList& a, const VertexList& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Vertex)) == 0;
}

bool LoadedAndPainted(int triangles) {
    QAbstractItemModel* table = e2e::VertexTable();
    platform::WindowRecord* rec = MainWindowRecord();
    return viewerFlags.pictureReady() && table != nullptr && table->rowCount() == triangles &&
           rec != nullptr && rec->invalid.IsEmpty() && g_paints > 0;
}

// Whether the few paints a burst is merged into are counted against kMostPaints: how many come
// depends on when the scheduler lets the loop look in, so that check has a suite of its own.
enum class PaintBudget { kUnchecked, kChecked };

void FloodOfLeftKeys(int triangles, int keys, PaintBudget budget) {
    const std::string path = WriteScene(triangles);
    auto expected = std::make_shared<VertexList>();
    auto paintsBefore = std::make_shared<int>();
    UserScript script;
    script.Step(
        "the main window", [] { return MainWindowRecord() != nullptr; },
        [] {
            platform::WindowRecord* rec = MainWindowRecord();
            g_viewerProc = rec->proc;
            rec->proc = CountingProc;
        });
    e2e::LoadThroughDialog(script, path);
    script.WaitFor(
        "the loaded picture", [triangles] { return LoadedAndPainted(triangles); }, 30000);
    script.Do("a burst of Left key-downs", [expected, paintsBefore, keys] {
        Scene copy;
        copy.MutableVertices() = e2e::SettledModel();
        copy.SetAtFirst(scene.AtFirst());
        for (int i = 0; i < keys; ++i) {
            TurnLeft(copy);
        }
        *expected = copy.Vertices();
        *paintsBefore = g_paints;
        g_keyDowns = 0;
        QWidget* client = e2e::ClientArea();
        Check(client != nullptr, "the picture's widget");
        for (int i = 0; i < keys; ++i) {
            QApplication::postEvent(client,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier));
            QApplication::postEvent(
                client, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier));
        }
    });
    script.WaitFor(
        "every key applied and the picture repainted",
        [expected] {
            platform::WindowRecord* rec = MainWindowRecord();
            return SameBits(e2e::SettledModel(), *expected) && rec->invalid.IsEmpty();
        },
        60000);
    script.Pause(100);
    script.Do("paints merged", [expected, paintsBefore, keys, budget] {
        const int paints = g_paints - *paintsBefore;
        Check(paints >= 1, "the picture is repainted after the burst");
        if (budget == PaintBudget::kChecked) {
            Check(paints <= kMostPaints,
                  std::to_string(paints) + " paints for " + std::to_string(keys) + " keys");
        }
        Check(g_keyDowns == keys, std::to_string(g_keyDowns) +
                                      " key-downs reached the window "
                                      "procedure for " +
                                      std::to_string(keys) + " keys");
        Check(SameBits(e2e::SettledModel(), *expected), "no more turns than keys");
    });
    e2e::ChooseMenu(script, QString::fromUtf8("Выход"));
    script.RunViewer();
}

void FloodEachCase(PaintBudget budget) {
    struct Case {
        int triangles;
        int keys;
    };
    // A large model whose paints are slow, and a small one under a long burst.
    const Case cases[] = {{100'000, 200}, {100, 10'000}};
    for (const Case& c : cases) {
        EXPECT_EXIT(FloodOfLeftKeys(c.triangles, c.keys, budget), ::testing::ExitedWithCode(0), "")
            << c.keys << " keys on " << c.triangles << " triangles";
    }
}

TEST(KeyFloodTest, EveryKeyTurnsOnceAndTheRepaintsAreMerged) {
    FloodEachCase(PaintBudget::kUnchecked);
}

TEST(KeyFloodTiming, ABurstCostsAFewPaints) { FloodEachCase(PaintBudget::kChecked); }

}  // namespace
