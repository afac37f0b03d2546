// One repaint of many triangles on an 800 x 600 surface, as the viewer paints them (white 3-pixel
// pen, green brush, white background erased first), through the rasterizer and, in the same run,
// through QPainter drawing the same polygons into a QImage. Each row reports milliseconds per
// frame for both and QPainter's time divided by ours. QPainter is timed as the best of a few
// frames, once only for a million triangles (a frame takes seconds there).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/raster/bench_scenes.h"
#include "platform/raster/polygon_batch.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace raster_bench;

double QPainterFrameSeconds(const SceneKind& kind) {
    static std::map<std::pair<int, int>, double> cache;
    const auto key = std::make_pair(kind.count, kind.box);
    if (auto it = cache.find(key); it != cache.end()) {
        return it->second;
    }
    const std::vector<raster::Point>& points = Triangles(kind);
    std::vector<QPoint> qpoints;
    qpoints.reserve(points.size());
    for (const raster::Point& p : points) {
        qpoints.emplace_back(p.x, p.y);
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    const int frames = kind.count >= 1'000'000 ? 1 : 3;
    double best = 1e9;
    for (int f = 0; f < frames; ++f) {
        const Clock::time_point start = Clock::now();
        image.fill(kWhite);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(255, 255, 255), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QBrush(QColor(0, 255, 0)));
        for (std::size_t i = 0; i + 2 < qpoints.size(); i += 3) {
            painter.drawPolygon(qpoints.data() + i, 3, Qt::OddEvenFill);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    cache[key] = best;
    return best;
}

void BM_Repaint(benchmark::State& state, SceneKind kind, int threads) {
    const double reference = QPainterFrameSeconds(kind);
    const std::vector<raster::Point>& points = Triangles(kind);
    BatchFrame frame;
    double total = 0.0;
    for (auto _ : state) {
        const double seconds = frame.Draw(points, threads);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perFrame = total / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["qpainter_ms_per_frame"] = reference * 1e3;
    state.counters["qpainter_over_ours"] = reference / perFrame;
    state.counters["threads"] = threads;
}

// The drawing of a recorded batch alone, on one thread: the pool's share of a repaint on two
// cores, where one worker draws each batch while the painting thread records the next. Reports
// the nanoseconds a polygon costs, most of them spent deciding which polygons are hidden.
void BM_Draw(benchmark::State& state, SceneKind kind) {
    const std::vector<raster::Point>& points = Triangles(kind);
    const raster::Pen pen{3, kWhite, true};
    const raster::Brush brush{kGreen, true};
    raster::PolygonBatch batch;
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        batch.Add(points.data() + i, 3, pen, brush);
    }
    std::vector<std::uint32_t> pixels(std::size_t{kWidth} * kHeight);
    const raster::Rect whole{0, 0, kWidth, kHeight};
    double total = 0.0;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), kWhite);
        const Clock::time_point start = Clock::now();
        batch.Render(raster::Surface{pixels.data(), kWidth, kHeight, kWidth}, &whole, 1, 1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(pixels.data());
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perFrame = total / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["ns_per_polygon"] = perFrame * 1e9 / kind.count;
}

void Register() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> threadCounts = {1, 2};
    if (cores > 2) {
        threadCounts.push_back(cores);
    }
    const std::vector<std::pair<std::string, SceneKind>> scenes = {
        {"small/1e3", {1'000, 40}},     {"small/1e4", {10'000, 40}},  {"small/1e5", {100'000, 40}},
        {"small/1e6", {1'000'000, 40}}, {"large/1e4", {10'000, 300}},
    };
    for (const auto& [name, kind] : scenes) {
        for (int threads : threadCounts) {
            benchmark::RegisterBenchmark(
                ("Repaint/" + name + "/threads:" + std::to_string(threads)).c_str(), BM_Repaint,
                kind, threads)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    // The viewer benchmark's model as its first and fifth key presses draw it, and Repaint's
    // million small triangles.
    for (const auto& [name, kind] : std::vector<std::pair<std::string, SceneKind>>{
             {"viewer/1e6/turn:0.03", {1'000'000, 0, kWidth, kHeight, true, 0.03}},
             {"viewer/1e6/turn:0.15", {1'000'000, 0, kWidth, kHeight, true, 0.15}},
             {"small/1e6", {1'000'000, 40}}}) {
        benchmark::RegisterBenchmark(("Draw/" + name).c_str(), BM_Draw, kind)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    RegisterPolygonCallBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
