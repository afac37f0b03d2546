// A load through the viewer, on every thread of its worker pool, against the single-threaded
// reading of the same bytes: the model is the same to the bit and every cell of the table holds
// the text of its coordinate. The scene spans several read windows and table blocks and puts
// sections, comments and records cut short among its numbers. It has no start point, so the
// drift leaves the model as it was loaded.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "app/coordinate_text.h"
#include "parallel/worker_pool.h"
#include "scene/scene_model.h"
#include "scene/scene_text_parser.h"
#include "tests/e2e/user_script.h"
#include "tests/e2e/viewer_steps.h"
#include "tests/e2e/viewer_widgets.h"

namespace {

using e2e::Check;

constexpr int kTriangles = 120'000;

std::string SceneText() {
    std::mt19937 random(13);
    // First, the whole numbers on either side of those whose texts the table keeps ready, and
    // the two zeros.
    std::string text =
        "// no start point\n[triangles]\n-1025 -1024 -1023 1022 1023 1024 0 -0 -0.5\n";
    for (int t = 0; t < kTriangles; ++t) {
        for (int k = 0; k < 9; ++k) {
            const auto pick = random() % 1000;
            const long value = pick < 5 ? static_cast<long>(random()) - 2147483648L
                                        : static_cast<long>(random() % 801) - 400;
            text += std::to_string(value);
            text += k == 8 ? "\n" : " ";
        }
        if (t % 25000 == 7) text += "[camera] 1 2 3 // [triangles] 4\n[triangles] 5 6\n";
    }
    return text;
}

[[noreturn]] void LoadAndCompare(const std::string& path) {
    e2e::UserScript script;
    e2e::LoadThroughDialog(script, path);
    script.WaitFor(
        "the model and the table",
        [] {
            const QAbstractItemModel* table = e2e::VertexTable();
            return scene.Count() > 0 && table != nullptr && table->rowCount() >= kTriangles;
        },
        60000);
    script.Do("compare with a reading on one thread", [path] {
        Check(parallel::SharedWorkerPool().Threads() == parallel::AllowedCores() ||
                  parallel::AllowedCores() > parallel::kMaxThreads,
              "the pool has a thread per allowed core");
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        Scene single;
        SceneTextParser parser(single);
        parser.Feed(bytes.data(), bytes.size());
        parser.Finish();
        Check(single.Count() == scene.Count(), "vertices: " + std::to_string(scene.Count()) +
                                                   " against " + std::to_string(single.Count()));
        Check(single.Count() == scene.Count() &&
                  std::memcmp(single.Vertices().data(), e2e::SettledModel().data(),
                              single.Vertices().size() * sizeof(Vertex)) == 0,
              "the model is the one read on one thread, to the bit");
        const QAbstractItemModel* table = e2e::VertexTable();
        Check(table->rowCount() == single.TriangleCount(), "a row per triangle");
        char text[100];
        for (int r = 0; r < table->rowCount() && r < single.TriangleCount(); ++r) {
            for (int c = 0; c < 9; ++c) {
                const Vertex& v = single.At(3 * r + c / 3);
                FormatCoordinate(c % 3 == 0 ? v.x : c % 3 == 1 ? v.y : v.z, text);
                if (table->index(r, c).data().toString() != QLatin1String(text)) {
                    Check(false, "cell " + std::to_string(r) + "," + std::to_string(c));
                    return;
                }
            }
        }
    });
    script.Do("quit", [] { e2e::MenuItem(QString::fromUtf8("Выход"))->trigger(); });
    script.RunViewer();
}

TEST(ParallelLoad, ModelAndTableAreThoseOfASingleThreadedLoad) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = e2e::WriteFile(e2e::MakeFixtureDir() / "scene.txt", SceneText());
    EXPECT_EXIT(LoadAndCompare(path), ::testing::ExitedWithCode(0), "");
}

}  // namespace
