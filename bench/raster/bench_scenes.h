// The repaints the rasterizer's benchmarks draw: many triangles on an 800 x 600 surface, with
// the viewer's style (white 3-pixel pen, green brush, white background erased first).
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/raster/raster_types.h"

namespace raster_bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

struct SceneKind {
    int count;
    int box;  // corners lie in a box of this size
};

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
        const int bx = next(kWidth - kind.box + 2 * margin) - margin;
        const int by = next(kHeight - kind.box + 2 * margin) - margin;
        for (int k = 0; k < 3; ++k) {
            points.push_back({bx + next(kind.box), by + next(kind.box)});
        }
    }
    return points;
}

// The scene's corners, three a triangle, made once per run.
inline const std::vector<raster::Point>& Triangles(const SceneKind& kind) {
    static std::map<std::pair<int, int>, std::vector<raster::Point>> cache;
    auto& points = cache[{kind.count, kind.box}];
    if (points.empty()) {
        points = MakeTriangles(kind);
    }
    return points;
}

// Registers the repaints through the platform's Polygon on a window (polygon_call_bench.cpp).
void RegisterPolygonCallBenchmarks();

}  // namespace raster_bench
