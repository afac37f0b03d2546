// The repaints the rasterizer's benchmarks draw: many triangles on an 800 x 600 surface, with
// the viewer's style (white 3-pixel pen, green brush, white background erased first).
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/raster/polygon_batch.h"
#include "platform/raster/raster_types.h"
#include "tests/support/spread_triangles.h"

namespace raster_bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

struct SceneKind {
    int count;
    int box;  // corners lie in a box of this size
    // The boxes lie in this much of the surface from its top left corner, a little beyond.
    int areaWidth = kWidth;
    int areaHeight = kHeight;
    // Instead of boxes, the viewer benchmark's model, turned by the Left key by this much.
    bool viewerModel = false;
    double turn = 0.0;
};

// The model bench/viewer loads (triangles of up to 31 pixels a side, thin ones among them, over
// 430 x 330 model units), as it lands in an 800 x 600 window once the Left key has turned it by
// `turn` radians about the model's origin: the pile's edges then slant across the cells of the
// occlusion map, as in the viewer's key presses.
inline std::vector<raster::Point> MakeViewerModel(int count, double turn) {
    std::vector<raster::Point> points;
    points.reserve(static_cast<std::size_t>(count) * 3);
    support::SpreadTriangles spread(2024);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    const auto place = [&](double x, double y) {
        // The window's origin is a quarter of the screen's size from its corner.
        return raster::Point{kWidth / 4 + static_cast<std::int32_t>(c * x + s * y),
                             kHeight / 4 + static_cast<std::int32_t>(c * y - s * x)};
    };
    for (int i = 0; i < count; ++i) {
        const support::SpreadTriangle t = spread.Next();
        points.push_back(place(t.x0, t.y0));
        points.push_back(place(t.x1, t.y1));
        points.push_back(place(t.x2, t.y2));
    }
    return points;
}

inline std::vector<raster::Point> MakeTriangles(const SceneKind& kind) {
    std::vector<raster::Point> points;
    points.reserve(static_cast<std::size_t>(kind.count) * 3);
    std::uint32_t seed = 2024;
    auto next = [&](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range + 1));
    };
    const int margin = kind.box / 4;
    for (int i = 0; i < kind.count; ++i) {
        const int bx = next(kind.areaWidth - kind.box + 2 * margin) - margin;
        const int by = next(kind.areaHeight - kind.box + 2 * margin) - margin;
        for (int k = 0; k < 3; ++k) {
            points.push_back({bx + next(kind.box), by + next(kind.box)});
        }
    }
    return points;
}

// The scene's corners, three a triangle, made once per run.
inline const std::vector<raster::Point>& Triangles(const SceneKind& kind) {
    static std::map<std::tuple<int, int, int, int, bool, double>, std::vector<raster::Point>> cache;
    auto& points =
        cache[{kind.count, kind.box, kind.areaWidth, kind.areaHeight, kind.viewerModel, kind.turn}];
    if (points.empty()) {
        points = kind.viewerModel ? MakeViewerModel(kind.count, kind.turn) : MakeTriangles(kind);
    }
    return points;
}

// One repaint through the rasterizer's batch alone: the surface erased, every triangle
// recorded, the batch drawn in `threads` bands.
class BatchFrame {
public:
    // Seconds the frame took.
    double Draw(const std::vector<raster::Point>& points, int threads) {
        const auto start = std::chrono::steady_clock::now();
        std::fill(pixels_.begin(), pixels_.end(), kWhite);
        batch_.Clear();
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            batch_.Add(points.data() + i, 3, kPen, kBrush);
        }
        const raster::Rect whole{0, 0, kWidth, kHeight};
        batch_.Render(raster::Surface{pixels_.data(), kWidth, kHeight, kWidth}, &whole, 1, threads);
        benchmark::DoNotOptimize(pixels_.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    static constexpr raster::Pen kPen{3, kWhite, true};
    static constexpr raster::Brush kBrush{kGreen, true};
    std::vector<std::uint32_t> pixels_ = std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight);
    raster::PolygonBatch batch_;
};

// Registers the repaints through the platform's Polygon on a window (polygon_call_bench.cpp).
void RegisterPolygonCallBenchmarks();

}  // namespace raster_bench
