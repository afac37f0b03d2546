// A repaint through the platform's own calls, as the viewer's WM_PAINT handler makes them:
// BeginPaint, the pen and brush selected, one Polygon per triangle, EndPaint, on a window of
// 800 x 600 pixels. Beside it, in the same run, the rasterizer's batch alone drawing the same
// triangles with as many threads as the platform uses; calls_over_batch is what the call path
// (handle look-ups, recording in bounded batches, handing them to the pool) costs on top, and
// calls_ns_per_triangle the time the calls take on the painting thread before EndPaint.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/raster/bench_scenes.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/raster_surface.h"
#include "platform/qt/top_level_widget.h"
#include "platform/raster/polygon_batch.h"

namespace raster_bench {
namespace {

using Clock = std::chrono::steady_clock;

HWND BenchWindow() {
    static HWND hwnd = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hbrBackground = CreateSolidBrush(RGB(255, 255, 255));
        wc.lpszClassName = "RasterBench";
        RegisterClassA(&wc);
        HWND created = CreateWindowExA(0, "RasterBench", "Veltrano", WS_OVERLAPPEDWINDOW, 0, 0,
                                       kWidth + 2 * platform::kFrameSide,
                                       kHeight + platform::kFrameTop + platform::kFrameSide,
                                       nullptr, nullptr, nullptr, nullptr);
        ShowWindow(created, SW_SHOWDEFAULT);
        UpdateWindow(created);
        return created;
    }();
    return hwnd;
}

const QImage* WindowImage(HWND hwnd) {
    auto* widget =
        dynamic_cast<platform::TopLevelWidget*>(platform::DefaultQtBackend()->WidgetOf(hwnd));
    return widget ? &widget->Client()->Image() : nullptr;
}

// The whole window painted as the viewer paints it; the seconds from the first Polygon call to
// EndPaint, the calls' own time on this thread, go to `calling`.
void PaintThroughCalls(HWND hwnd, const std::vector<raster::Point>& points, double& calling) {
    InvalidateRect(hwnd, nullptr, TRUE);
    PAINTSTRUCT ps;
    const HPEN pen = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
    const HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    const HDC hdc = BeginPaint(hwnd, &ps);
    const HGDIOBJ oldPen = SelectObject(hdc, pen);
    const HGDIOBJ oldBrush = SelectObject(hdc, brush);
    POINT corners[3];
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        for (int k = 0; k < 3; ++k) corners[k] = POINT{points[i + k].x, points[i + k].y};
        Polygon(hdc, corners, 3);
    }
    calling = std::chrono::duration<double>(Clock::now() - start).count();
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    EndPaint(hwnd, &ps);
    DeleteObject(pen);
    DeleteObject(brush);
}

// The same picture from the batch alone, recorded and drawn at once: the best of a few frames.
double BatchFrameSeconds(const std::vector<raster::Point>& points, int threads) {
    BatchFrame frame;
    double best = 1e9;
    for (int i = 0; i < 5; ++i) best = std::min(best, frame.Draw(points, threads));
    return best;
}

void BM_PolygonCalls(benchmark::State& state, SceneKind kind) {
    const std::vector<raster::Point>& points = Triangles(kind);
    const HWND hwnd = BenchWindow();
    const QImage* image = WindowImage(hwnd);
    if (!image || image->width() != kWidth || image->height() != kHeight) {
        state.SkipWithError("the bench window has no 800 x 600 image");
        return;
    }
    const int threads = platform::RasterThreads();
    const double reference = BatchFrameSeconds(points, threads);
    double total = 0.0;
    double calls = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        double calling = 0.0;
        PaintThroughCalls(hwnd, points, calling);
        calls += calling;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    const double perFrame = total / static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = perFrame * 1e3;
    state.counters["ns_per_triangle"] = perFrame * 1e9 / kind.count;
    // The loop of calls, which also draws full batches but the last.
    state.counters["calls_ns_per_triangle"] =
        calls * 1e9 / kind.count / static_cast<double>(state.iterations());
    state.counters["batch_ms_per_frame"] = reference * 1e3;
    state.counters["calls_over_batch"] = perFrame / reference;
    state.counters["threads"] = threads;
}

}  // namespace

void RegisterPolygonCallBenchmarks() {
    const std::vector<std::pair<std::string, SceneKind>> scenes = {
        {"small/1e5", {100'000, 40}},
        {"small/1e6", {1'000'000, 40}},
        // As the viewer's benchmark scene lands in its window: a million piled on a
        // quarter of it, where most are hidden and the rest of the window stays empty.
        {"piled/1e6", {1'000'000, 30, 430, 330}},
        // The viewer benchmark's own model, as its third key press draws it.
        {"viewer/1e6", {1'000'000, 0, kWidth, kHeight, true, 0.09}},
    };
    for (const auto& [name, kind] : scenes) {
        benchmark::RegisterBenchmark(("PolygonCalls/" + name).c_str(), BM_PolygonCalls, kind)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace raster_bench
