// One transform over a large model, as ns per vertex and as a ratio to copying the same
// vertex array, both measured in this run. Each transform's rows are reported twice:
// against a copy into an array that already exists (a transform rewrites the vertices where
// they are, as such a copy does) and against a copy into a new one.
//
// FirstTransformAfterLoad: in a fresh process each run, a model made as a load makes it, then
// six turns: the first one's time against the median of the other five.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "geometry/vertex_transforms.h"

Scene scene;

namespace {

constexpr int kVertices = 3'000'000;

using Clock = std::chrono::steady_clock;

void FillScene(Scene& s) {
    s = Scene();
    s.Reserve(kVertices);
    unsigned seed = 12345;
    for (int i = 0; i < kVertices; ++i) {
        seed = seed * 1103515245U + 12345U;
        const double x = static_cast<double>(static_cast<int>(seed >> 16) % 1001 - 500);
        s.Append({x, -x * 0.5, x + 1.0});
    }
    s.SetAtFirst({100.0, 100.0, 100.0});
}

template <typename Work>
double BestSeconds(Work work, int repeats) {
    double best = 1e9;
    for (int r = 0; r < repeats; ++r) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

struct CopyReference {
    double intoExisting;
    double intoNew;
};

const CopyReference& Reference() {
    static const CopyReference reference = [] {
        FillScene(scene);
        const VertexList& source = scene.Vertices();
        VertexList existing(source.size());
        CopyReference r{};
        r.intoExisting = BestSeconds(
            [&] {
                std::copy(source.begin(), source.end(), existing.begin());
                benchmark::DoNotOptimize(existing.data());
            },
            7);
        r.intoNew = BestSeconds(
            [&] {
                VertexList fresh(source);
                benchmark::DoNotOptimize(fresh.data());
            },
            7);
        return r;
    }();
    return reference;
}

void RunTransform(benchmark::State& state, void (*transform)(Scene&)) {
    const CopyReference& reference = Reference();
    FillScene(scene);
    double total = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        transform(scene);
        // A drift step is only owed until the next pass: that pass is part of its cost.
        SettleDrift(scene);
        benchmark::DoNotOptimize(scene.Vertices().data());
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perCall = total / static_cast<double>(state.iterations());
    state.counters["ns_per_vertex"] = perCall * 1e9 / kVertices;
    state.counters["copy_ns_per_vertex"] = reference.intoExisting * 1e9 / kVertices;
    state.counters["ratio_to_copy"] = perCall / reference.intoExisting;
    state.counters["ratio_to_copy_into_new"] = perCall / reference.intoNew;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct FirstAndLater {
    double first;
    double later;
};

// In a child process, as the viewer turns a model it has just loaded.
FirstAndLater MeasureAfterFreshLoad() {
    int fds[2];
    if (pipe(fds) != 0) return {0, 0};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        Scene model;
        FillScene(model);
        std::vector<double> times;
        for (int i = 0; i < 6; ++i) {
            const Clock::time_point start = Clock::now();
            TurnLeft(model);
            times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        const FirstAndLater result{times[0], Median({times.begin() + 1, times.end()})};
        const bool written = write(fds[1], &result, sizeof result) == sizeof result;
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    FirstAndLater result{0, 0};
    if (read(fds[0], &result, sizeof result) != sizeof result) result = {0, 0};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

void BM_FirstTransformAfterLoad(benchmark::State& state) {
    std::vector<double> first, later;
    for (auto _ : state) {
        const FirstAndLater run = MeasureAfterFreshLoad();
        if (run.first <= 0) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(run.first);
        first.push_back(run.first);
        later.push_back(run.later);
    }
    state.counters["first_ms"] = 1e3 * Median(first);
    state.counters["later_ms"] = 1e3 * Median(later);
    state.counters["first_per_later"] = Median(first) / Median(later);
}

void BM_TurnLeft(benchmark::State& state) { RunTransform(state, TurnLeft); }
void BM_ZoomIn(benchmark::State& state) { RunTransform(state, ZoomIn); }
void BM_DriftStep(benchmark::State& state) { RunTransform(state, DriftStep); }
// A key press as the viewer makes it: the turn and the drift its last repaint owes, one pass.
void BM_TurnLeftAfterRepaint(benchmark::State& state) {
    RunTransform(state, [](Scene& s) {
        DriftStep(s);
        TurnLeft(s);
    });
}

}  // namespace

BENCHMARK(BM_FirstTransformAfterLoad)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnLeft)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomIn)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriftStep)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnLeftAfterRepaint)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
