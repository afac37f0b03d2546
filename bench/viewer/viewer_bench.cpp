// The user's two units of work, through the real program under Qt's offscreen platform:
// a load (from pressing Enter in the file dialog to the first complete picture, the table
// filled) and a key press (the Left turn and its repaint), at 1e4 to 3e7 triangles, with the
// viewer's peak memory. Each run is a child process of its own, since the viewer loads one file
// per run; every figure is the median of the runs (three at least), the peak the largest.
// A run is a pair of children: the first starts after a pause (--cold_pause_ms, 4000 unless
// told) in which a virtual machine takes free memory back from the process's pages to be, as
// when a user opens a file on a machine that was idle: that load is cold_load_ms, the figure
// that counts, and its key presses are key_ms. The second starts at once after the first has
// gone, the memory it freed still at hand: load_ms, the warm figure.
// References measured in the same child: a byte scan of the file for the load, a copy of the
// vertex array for the key press. The first key press is also given against the later ones.
// Each row gives the times and the peak the viewer must stay within on two cores and whether
// this run did (targets_met).
//   QT_QPA_PLATFORM=offscreen taskset -c 0,1 viewer_bench --benchmark_filter=/1000000/
// --cold_pause_ms=0 gives two warm children per run.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "app/coordinate_text.h"
#include "geometry/vertex_transforms.h"
#include "platform/qt/raster_surface.h"
#include "scene/scene_model.h"
#include "tests/e2e/user_script.h"
#include "tests/e2e/viewer_steps.h"
#include "tests/e2e/viewer_widgets.h"
#include "tests/support/spread_triangles.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kKeyPresses = 5;
// Long enough, measured on a virtual machine that hands free memory back to its host, for a
// load after it to take as long as after any longer pause; set with --cold_pause_ms.
int coldPauseMs = 4000;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

struct Figures {
    double loadSeconds = 0;
    double keySeconds = 0;  // mean of the presses after the first
    double firstKeySeconds = 0;
    double slowestKeySeconds = 0;
    double scanSeconds = 0;
    double copySeconds = 0;
    double peakMb = 0;  // the viewer's, before the references took memory of their own
    int correct = 0;
};

// Whole-number triangles spread over the picture, and the start point.
std::string SceneFile(int triangles) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("veltrano-bench-" + std::to_string(triangles) + ".txt");
    if (!std::filesystem::exists(path)) {
        std::ofstream out(path);
        out << "[at_first] 100 100 100\n[triangles]\n";
        support::SpreadTriangles(2024).Write(out, triangles);
    }
    return path.string();
}

// The process's peak resident memory so far (VmHWM), in MB.
double PeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
    }
    return 0;
}

double ScanSeconds(const std::string& path) {
    const Clock::time_point start = Clock::now();
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    unsigned long sum = 0;
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            sum += static_cast<unsigned char>(block[static_cast<std::size_t>(i)]);
        }
    }
    benchmark::DoNotOptimize(sum);
    return Seconds(start);
}

double CopySeconds() {
    double best = 1e9;
    for (int r = 0; r < 3; ++r) {
        const Clock::time_point start = Clock::now();
        VertexList copy = scene.Vertices();
        benchmark::DoNotOptimize(copy.data());
        best = std::min(best, Seconds(start));
    }
    return best;
}

// The first vertex after one Left turn and the drift step of its repaint.
Vertex AfterLeftPress(const Vertex& v) {
    Scene one;
    one.Append(v);
    one.SetAtFirst(scene.AtFirst());
    TurnLeft(one);
    DriftStep(one);
    return SettledVertex(one, 0);
}

bool SameVertex(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// In the child: loads the file through the menu, the dialog and the file dialog, presses Left
// a few times, checks the table and the picture, writes the figures to `out` and quits.
[[noreturn]] void RunChild(int triangles, const std::string& path, int out) {
    auto figures = std::make_shared<Figures>();
    auto start = std::make_shared<Clock::time_point>();
    auto expected = std::make_shared<Vertex>();
    auto keyTotal = std::make_shared<double>(0);
    auto pressed = std::make_shared<int>(0);
    e2e::UserScript script;
    script.SetPollMs(1);
    e2e::LoadThroughDialog(script, path, [start] { *start = Clock::now(); });
    // The first paint ends with the first drift step, which moves the first vertex.
    // The table is filled before the picture is marked ready, so it is complete by then.
    script.WaitFor(
        "the first picture and the table",
        [triangles, start, figures] {
            QAbstractItemModel* table = e2e::VertexTable();
            if (scene.Count() != 3 * triangles ||
                SettledVertex(scene, 0).x == std::trunc(SettledVertex(scene, 0).x) ||
                table == nullptr || table->rowCount() != triangles) {
                return false;
            }
            figures->loadSeconds = Seconds(*start);
            return true;
        },
        600000);
    for (int i = 0; i < kKeyPresses; ++i) {
        script.Do("press Left", [start, expected] {
            *expected = AfterLeftPress(SettledVertex(scene, 0));
            *start = Clock::now();
            QTest::keyClick(e2e::ClientArea(), Qt::Key_Left);
        });
        script.WaitFor(
            "the repainted turn",
            [start, expected, keyTotal, pressed, figures] {
                // Read without writing the drift: that is left to the next key, as it is.
                if (!SameVertex(SettledVertex(scene, 0), *expected)) {
                    return false;
                }
                const double seconds = Seconds(*start);
                if ((*pressed)++ == 0) {
                    figures->firstKeySeconds = seconds;
                } else {
                    *keyTotal += seconds;
                }
                figures->slowestKeySeconds = std::max(figures->slowestKeySeconds, seconds);
                return true;
            },
            600000);
    }
    script.Do("check and report", [triangles, path, figures, keyTotal, out] {
        figures->keySeconds = *keyTotal / (kKeyPresses - 1);
        figures->peakMb = PeakMb();
        figures->scanSeconds = ScanSeconds(path);
        figures->copySeconds = CopySeconds();
        // The table as loaded: as many rows as triangles, the last one's text from the file.
        QAbstractItemModel* table = e2e::VertexTable();
        std::ifstream in(path);
        std::string line, last;
        while (std::getline(in, line)) {
            last = line;
        }
        char text[100];
        FormatCoordinate(std::atof(last.c_str()), text);
        const QImage picture = e2e::Picture();
        int green = 0;
        for (int y = 0; y < picture.height(); y += 4) {
            for (int x = 0; x < picture.width(); x += 4) {
                green += e2e::IsGreen(picture.pixel(x, y));
            }
        }
        figures->correct = table != nullptr && table->rowCount() == triangles &&
                           table->index(triangles - 1, 0).data().toString() == text && green > 0;
        if (write(out, figures.get(), sizeof(Figures)) != sizeof(Figures)) {
            e2e::Check(false, "reporting the figures");
        }
    });
    script.Do("quit", [] { e2e::MenuItem(QString::fromUtf8("Выход"))->trigger(); });
    script.RunViewer();
}

// What a user must get on two cores; more cores may only be faster.
// The cold and warm loads and the peak: 0 where none is set at this size.
struct Targets {
    double keyMs;
    double coldLoadMs;
    double loadMs;
    double peakMb;
};

Targets TargetsFor(int triangles) {
    if (triangles <= 10'000) {
        return {16, 0, 0, 0};
    }
    if (triangles <= 100'000) {
        return {100, 0, 0, 0};
    }
    if (triangles <= 1'000'000) {
        return {16, 150, 110, 200};
    }
    if (triangles <= 10'000'000) {
        return {150, 1200, 1000, 1000};
    }
    return {450, 3600, 3000, 3000};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// One child: loads, presses, checks and reports; false when it did not load, list and paint
// the file correctly.
bool RunOneChild(int triangles, const std::string& path, Figures& figures) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const std::string fd = std::to_string(pipeFds[1]);
        const std::string count = std::to_string(triangles);
        execl("/proc/self/exe", "viewer_bench", "--viewer-child", count.c_str(), path.c_str(),
              fd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    const bool reported = read(pipeFds[0], &figures, sizeof figures) == sizeof figures;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return reported && WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.correct;
}

void BM_Viewer(benchmark::State& state) {
    const int triangles = static_cast<int>(state.range(0));
    const std::string path = SceneFile(triangles);
    std::vector<double> coldLoad, load, key, firstKey, loadPerScan, keyPerCopy, peak;
    double slowestKey = 0;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(coldPauseMs));
        Figures cold, warm;
        if (!RunOneChild(triangles, path, cold) || !RunOneChild(triangles, path, warm)) {
            state.SkipWithError("the viewer did not load, list and paint the file correctly");
            return;
        }
        state.SetIterationTime(cold.loadSeconds);
        coldLoad.push_back(1e3 * cold.loadSeconds);
        load.push_back(1e3 * warm.loadSeconds);
        key.push_back(1e3 * cold.keySeconds);
        firstKey.push_back(1e3 * cold.firstKeySeconds);
        loadPerScan.push_back(cold.loadSeconds / cold.scanSeconds);
        keyPerCopy.push_back(cold.keySeconds / cold.copySeconds);
        peak.push_back(std::max(cold.peakMb, warm.peakMb));
        slowestKey = std::max(slowestKey, 1e3 * cold.slowestKeySeconds);
    }
    const double coldLoadMs = Median(coldLoad);
    const double loadMs = Median(load);
    const double keyMs = Median(key);
    const double peakMb = *std::max_element(peak.begin(), peak.end());
    state.counters["triangles"] = triangles;
    state.counters["runs"] = static_cast<double>(load.size());
    state.counters["cold_pause_ms"] = coldPauseMs;
    state.counters["cold_load_ms"] = coldLoadMs;
    state.counters["load_ms"] = loadMs;
    state.counters["cold_load_per_scan"] = Median(loadPerScan);
    state.counters["key_ms"] = keyMs;
    state.counters["key_per_copy"] = Median(keyPerCopy);
    state.counters["first_key_per_later"] = Median(firstKey) / keyMs;
    state.counters["key_max_ms"] = slowestKey;
    state.counters["peak_MB"] = peakMb;
    state.counters["raster_threads"] = platform::RasterThreads();
    const Targets targets = TargetsFor(triangles);
    state.counters["key_target_ms"] = targets.keyMs;
    if (targets.coldLoadMs > 0) state.counters["cold_load_target_ms"] = targets.coldLoadMs;
    if (targets.loadMs > 0) state.counters["load_target_ms"] = targets.loadMs;
    if (targets.peakMb > 0) state.counters["peak_target_MB"] = targets.peakMb;
    state.counters["targets_met"] = keyMs <= targets.keyMs &&
                                    (targets.coldLoadMs == 0 || coldLoadMs <= targets.coldLoadMs) &&
                                    (targets.loadMs == 0 || loadMs <= targets.loadMs) &&
                                    (targets.peakMb == 0 || peakMb <= targets.peakMb);
}

BENCHMARK(BM_Viewer)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->Arg(30'000'000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--viewer-child") == 0) {
        RunChild(std::atoi(argv[2]), argv[3], std::atoi(argv[4]));
    }
    // Our own flag is taken out before the benchmark library sees the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr const char* kPause = "--cold_pause_ms=";
        if (std::strncmp(argv[i], kPause, std::strlen(kPause)) == 0) {
            coldPauseMs = std::atoi(argv[i] + std::strlen(kPause));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
