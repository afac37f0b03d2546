// Loads a user cannot trust, end to end through the real file dialog: a named pipe, memory that
// runs out for the model, for the table and at a key press, a memory control group too small
// for the model, and the wait cursor over a long load. Each runs the whole viewer in a child
// process of its own; the memory limits
// are set from inside it, just before the load or the key press they are meant for.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTest>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "geometry/vertex_transforms.h"
#include "platform/qt/wait_cursor.h"
#include "scene/scene_model.h"
#include "tests/e2e/user_script.h"
#include "tests/e2e/viewer_steps.h"
#include "tests/e2e/viewer_widgets.h"
#include "tests/support/address_space.h"
#include "tests/support/memory_group.h"

namespace {

using e2e::Check;
using e2e::UserScript;

const QString kLoadItem = QString::fromUtf8("Загрузка...");
const QString kQuitItem = QString::fromUtf8("Выход");
const QString kCannotOpen =
    QString::fromUtf8("Файл не может быть открыт в данный момент. Повторите запрос позднее");
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr int kLongLoadMs = 120000;

// The same right triangle over and over, at the picture's origin and without "[at_first]", so
// that no drift step moves the model.
std::string TriangleFile(int triangles) {
    const std::string line = "0 0 0 200 0 0 0 200 0\n";
    std::string text = "[triangles]\n";
    text.reserve(text.size() + line.size() * static_cast<std::size_t>(triangles));
    for (int t = 0; t < triangles; ++t) {
        text += line;
    }
    return e2e::WriteFile(e2e::MakeFixtureDir() / "triangles.txt", text);
}

// Chooses the path in the file dialog; `onChosen` runs once the dialog has taken it, before the
// viewer opens it.
void ChooseFile(UserScript& script, const std::string& path, std::function<void()> onChosen) {
    e2e::ChooseMenu(script, kLoadItem);
    e2e::PressButton(script, "Load");
    script.Step(
        "choose " + path, [] { return e2e::OpenFileDialog() != nullptr; },
        [path, onChosen] {
            QFileDialog* dialog = e2e::OpenFileDialog();
            QObject::connect(dialog, &QFileDialog::fileSelected, onChosen);
            e2e::AnswerFileDialog(dialog, QString::fromStdString(path));
        });
}

void ExpectCannotOpen(UserScript& script) {
    e2e::ExpectBox(script, kCannotOpen, "Actung", QMessageBox::Information, true);
}

bool PictureGreenAtTheTriangle() {
    const QImage picture = e2e::Picture();
    const QPoint inside = e2e::PictureOrigin() + QPoint(50, 50);
    return picture.valid(inside) && e2e::IsGreen(picture.pixel(inside));
}

void ExpectTheTriangleDrawn(UserScript& script) {
    script.WaitFor(
        "the picture", [] { return viewerFlags.pictureReady() && PictureGreenAtTheTriangle(); },
        kLongLoadMs);
}

class HostileLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void SetUp() override {
        if (!scarce_memory::kLimitsApply && limitsMemory_) {
            GTEST_SKIP() << scarce_memory::kNoLimitsReason;
        }
        // The file dialog opens in the current folder, which its reader thread may still be
        // listing when a test caps the memory: the fixture folder holds only the test's files
        // (listing the build folder, with its programs, the dialog left a cap with 24 MB to
        // spare too little, and the viewer's loop stalled in some runs).
        std::filesystem::current_path(e2e::MakeFixtureDir());
    }
    bool limitsMemory_ = false;
};

class ScarceMemoryTest : public HostileLoadTest {
protected:
    ScarceMemoryTest() { limitsMemory_ = true; }
};

// A pipe has no end: it is refused at once, however long its writer waits.
[[noreturn]] void ChooseAPipe() {
    const std::string path = (e2e::MakeFixtureDir() / "pipe.txt").string();
    Check(mkfifo(path.c_str(), 0600) == 0, "a named pipe");
    UserScript script;
    ChooseFile(script, path, [] {});
    ExpectCannotOpen(script);
    script.RunViewer();
}

TEST_F(HostileLoadTest, ANamedPipeCannotBeOpenedAndEndsWithCodeOne) {
    EXPECT_EXIT(ChooseAPipe(), ::testing::ExitedWithCode(1), "");
}

// Six million vertices, 144 MB, with 64 MB of address space left: the load fails like an
// unreadable file, with the scene empty again.
[[noreturn]] void ModelLargerThanTheMemoryLeft() {
    const std::string path = TriangleFile(2'000'000);
    UserScript script;
    ChooseFile(script, path,
               [] { Check(scarce_memory::LeaveOnly(64 * kMiB), "the address space limited"); });
    ExpectCannotOpen(script);
    script.RunViewer();
}

TEST_F(ScarceMemoryTest, AModelThatDoesNotFitEndsLikeAnUnreadableFile) {
    EXPECT_EXIT(ModelLargerThanTheMemoryLeft(), ::testing::ExitedWithCode(1), "");
}

// A file whose first megabytes hold few triangles in long numbers and the rest many in short
// ones: the vertex list is sized from the first part, its rows are listed while the rest is read,
// and the list outgrows the memory left part-way. The notice then stands over an empty table,
// as after any file that cannot be read.
[[noreturn]] void ModelOutgrowingTheMemoryPartWay() {
    std::string text = "[triangles]\n";
    const std::string sparse =
        "1000000.25 1000000.25 1000000.25 1000000.25 1000000.25 "
        "1000000.25 1000000.25 1000000.25 1000000.25\n";
    const std::string dense = "0 0 0 2 0 0 0 2 0\n";
    while (text.size() < 3 * kMiB) text += sparse;
    while (text.size() < 40 * kMiB) text += dense;
    const std::string path = e2e::WriteFile(e2e::MakeFixtureDir() / "outgrowing.txt", text);
    text = std::string();
    UserScript script;
    ChooseFile(script, path,
               [] { Check(scarce_memory::LeaveOnly(64 * kMiB), "the address space limited"); });
    script.WaitFor(
        "the notice", [] { return e2e::OpenMessageBox() != nullptr; }, kLongLoadMs);
    script.Do("the table behind it", [] {
        Check(scarce_memory::Lift(), "the address space given back");
        Check(scene.Count() == 0, "vertices: " + std::to_string(scene.Count()));
        const int rows = e2e::VertexTable()->rowCount();
        Check(rows == 0, "table rows: " + std::to_string(rows));
    });
    ExpectCannotOpen(script);
    script.RunViewer();
}

TEST_F(ScarceMemoryTest, AModelOutgrowingTheMemoryPartWayLeavesTheTableEmpty) {
    EXPECT_EXIT(ModelOutgrowingTheMemoryPartWay(), ::testing::ExitedWithCode(1), "");
}

// Room for the model of a million triangles and for 32 MB more, too little for its table and
// its first paint besides: the load ends as a model that does not fit, before the table could
// run out part-way. (An insert that finds no room is the list view's own test.)
[[noreturn]] void TableLargerThanTheMemoryLeft() {
    constexpr int kTriangles = 1'000'000;
    const std::string path = TriangleFile(kTriangles);
    const std::size_t model = sizeof(Vertex) * 3 * kTriangles;
    UserScript script;
    ChooseFile(script, path, [model] {
        Check(scarce_memory::LeaveOnly(model + 32 * kMiB), "the address space limited");
    });
    ExpectCannotOpen(script);
    script.RunViewer();
}

TEST_F(ScarceMemoryTest, AModelLeavingNoRoomForItsTableEndsLikeOneThatDoesNotFit) {
    EXPECT_EXIT(TableLargerThanTheMemoryLeft(), ::testing::ExitedWithCode(1), "");
}

// One triangle before a 12 GB hole of zero bytes, where the text ends, with little address
// space left once the file is chosen: with 16 MB the triangle is listed and drawn; with 2 MB,
// too little for the first paint besides, the load ends with the notice. Neither aborts.
[[noreturn]] void OneTriangleBeforeAHoleInLittleMemory(std::size_t spare, bool fits) {
    const std::string path =
        e2e::WriteFile(e2e::MakeFixtureDir() / "hole.txt", "[triangles]\n0 0 0 200 0 0 0 200 0\n");
    Check(truncate(path.c_str(), off_t{12} << 30) == 0, "the hole made");
    UserScript script;
    ChooseFile(script, path,
               [spare] { Check(scarce_memory::LeaveOnly(spare), "the address space limited"); });
    if (!fits) {
        ExpectCannotOpen(script);
        script.RunViewer();
    }
    ExpectTheTriangleDrawn(script);
    script.Do("one triangle, listed", [] {
        Check(scene.Count() == 3, "vertices: " + std::to_string(scene.Count()));
        const int rows = e2e::VertexTable()->rowCount();
        Check(rows == 1, "table rows: " + std::to_string(rows));
        Check(scarce_memory::Lift(), "the address space given back");
    });
    e2e::ChooseMenu(script, kQuitItem);
    script.RunViewer();
}

TEST_F(ScarceMemoryTest, OneTriangleBeforeAHoleOfZerosLoadsInLittleMemory) {
    EXPECT_EXIT(OneTriangleBeforeAHoleInLittleMemory(16 * kMiB, true), ::testing::ExitedWithCode(0),
                "");
    EXPECT_EXIT(OneTriangleBeforeAHoleInLittleMemory(2 * kMiB, false), ::testing::ExitedWithCode(1),
                "");
}

// A turn of 900,000 vertices (21.6 MB) with 8 MB of address space left: the model turned in
// place to the same bits, and repainted.
[[noreturn]] void TurnWithoutRoomForACopy() {
    const std::string path = TriangleFile(300'000);
    auto expected = std::make_shared<VertexList>();
    UserScript script;
    ChooseFile(script, path, [] {});
    ExpectTheTriangleDrawn(script);
    script.Do("limit the memory and press Left", [expected] {
        Scene copy;
        copy.MutableVertices() = e2e::SettledModel();
        TurnLeft(copy);
        *expected = copy.Vertices();
        Check(scarce_memory::LeaveOnly(8 * kMiB), "the address space limited");
        QTest::keyClick(e2e::ClientArea(), Qt::Key_Left);
    });
    script.WaitFor(
        "the turned model",
        [expected] {
            return std::memcmp(e2e::SettledModel().data(), expected->data(),
                               expected->size() * sizeof(Vertex)) == 0;
        },
        kLongLoadMs);
    script.Do("give the memory back", [] {
        Check(scene.Count() == 900'000, "the model stays whole");
        Check(scarce_memory::Lift(), "the address space given back");
    });
    e2e::ChooseMenu(script, kQuitItem);
    script.RunViewer();
}

TEST_F(ScarceMemoryTest, ATurnWithoutRoomForACopyOfTheModelTurnsIt) {
    EXPECT_EXIT(TurnWithoutRoomForACopy(), ::testing::ExitedWithCode(0), "");
}

// In a control group of 160 MiB, joined once the file is chosen: a model of 6 million vertices
// (144 MB, and its table and paint besides) ends with the notice and
// code 1, where the kernel would otherwise kill the viewer without a word once it outgrew the
// group; one of 300,000 vertices loads and is drawn.
constexpr std::uint64_t kGroupBytes = 160 * kMiB;
constexpr const char* kGroupVariable = "VELTRANO_TEST_MEMORY_GROUP";

[[noreturn]] void LoadInAMemoryGroup(const std::string& group, int triangles, bool fits) {
    const std::string path = TriangleFile(triangles);
    UserScript script;
    ChooseFile(script, path, [group] {
        Check(scarce_memory::MemoryGroup::Join(group), "moved into the memory group " + group);
    });
    if (fits) {
        ExpectTheTriangleDrawn(script);
        script.Do("the model whole", [triangles] {
            Check(scene.Count() == 3 * triangles, "vertices: " + std::to_string(scene.Count()));
        });
        e2e::ChooseMenu(script, kQuitItem);
    } else {
        ExpectCannotOpen(script);
    }
    script.RunViewer();
}

class MemoryGroupTest : public HostileLoadTest,
                        public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(MemoryGroupTest, AModelLargerThanItsGroupAllowsEndsLikeAnUnreadableFile) {
    // AddressSanitizer's shadow and the freed blocks it holds back count against the group too,
    // so under it the group's limit is met before the model's is.
    if (!scarce_memory::kLimitsApply) {
        GTEST_SKIP() << "AddressSanitizer's own memory counts against the group";
    }
    // The group is made by the test and named in the environment; the death test's child,
    // which runs the test afresh, takes it from there.
    std::unique_ptr<scarce_memory::MemoryGroup> made;
    const char* named = std::getenv(kGroupVariable);
    if (named == nullptr) {
        made = std::make_unique<scarce_memory::MemoryGroup>(kGroupBytes);
        if (!made->Made()) GTEST_SKIP() << "no memory control group here: " << made->Why();
        setenv(kGroupVariable, made->Folder().c_str(), 1);
    }
    const std::string group = named != nullptr ? named : made->Folder();
    const auto [triangles, fits] = GetParam();
    EXPECT_EXIT(LoadInAMemoryGroup(group, triangles, fits), ::testing::ExitedWithCode(fits ? 0 : 1),
                "");
    unsetenv(kGroupVariable);
}

INSTANTIATE_TEST_SUITE_P(Models, MemoryGroupTest,
                         ::testing::Values(std::make_pair(2'000'000, false),
                                           std::make_pair(100'000, true)),
                         [](const ::testing::TestParamInfo<std::pair<int, bool>>& row) {
                             return row.param.second ? std::string("Fitting")
                                                     : std::string("TooLarge");
                         });

// Whether the process holds the file open: the reader is then inside the load.
bool FileIsOpen(const std::string& path) {
    DIR* fds = opendir("/proc/self/fd");
    bool open = false;
    char target[PATH_MAX];
    for (dirent* entry = fds ? readdir(fds) : nullptr; entry != nullptr && !open;
         entry = readdir(fds)) {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        open = length > 0 &&
               path.compare(0, std::string::npos, target, static_cast<std::size_t>(length)) == 0;
    }
    if (fds != nullptr) {
        closedir(fds);
    }
    return open;
}

// The cursor's changes as the GUI thread makes them, each with what the load had done by then.
struct CursorChange {
    bool waiting;
    bool fileOpen;
    int vertices;
};
std::vector<CursorChange> cursorChanges;  // on the GUI thread alone
std::string loadedPath;

void NoteCursorChange(bool waiting) {
    cursorChanges.push_back({waiting, FileIsOpen(loadedPath), scene.Count()});
}

// The wait cursor comes before the file is opened and goes only once it is read and closed, so
// it shows whenever the file is open; afterwards the windows have their own arrow again.
[[noreturn]] void WaitCursorDuringALongLoad() {
    loadedPath = TriangleFile(300'000);
    UserScript script;
    ChooseFile(script, loadedPath, [] { platform::WatchWaitCursor(NoteCursorChange); });
    ExpectTheTriangleDrawn(script);
    script.Do("the wait cursor from before the load to after it", [] {
        platform::WatchWaitCursor(nullptr);
        Check(cursorChanges.size() == 2,
              std::to_string(cursorChanges.size()) + " cursor changes instead of two");
        if (cursorChanges.size() == 2) {
            const CursorChange& shown = cursorChanges[0];
            const CursorChange& gone = cursorChanges[1];
            Check(shown.waiting && !shown.fileOpen && shown.vertices == 0,
                  "the wait cursor came once the load had begun (" +
                      std::to_string(shown.vertices) + " vertices read)");
            Check(!gone.waiting && !gone.fileOpen && gone.vertices == 900'000,
                  "the arrow came back before the file was read and closed (" +
                      std::to_string(gone.vertices) + " vertices read)");
        }
        Check(QGuiApplication::overrideCursor() == nullptr, "the windows' own cursors are back");
        Check(e2e::MainWindow()->cursor().shape() == Qt::ArrowCursor, "the arrow");
    });
    e2e::ChooseMenu(script, kQuitItem);
    script.RunViewer();
}

TEST_F(HostileLoadTest, TheWaitCursorShowsFromTheChosenFileToThePicture) {
    EXPECT_EXIT(WaitCursorDuringALongLoad(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
