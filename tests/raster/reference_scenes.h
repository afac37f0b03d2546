// Scenes drawn both by the rasterizer and by QPainter, and the comparison of the two pictures.
#pragma once

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster/polygon_batch.h"
#include "platform/raster/raster_types.h"

namespace rastertest {

struct Shape {
    std::vector<raster::Point> points;
    raster::Pen pen;
    raster::Brush brush;
};

struct Scene {
    int width;
    int height;
    std::vector<Shape> shapes;
    std::vector<raster::Rect> clip;  // empty: the whole surface
};

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// A small deterministic generator, so every run draws the same scenes.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    int Between(int lo, int hi) {  // inclusive
        state_ = state_ * 1664525u + 1013904223u;
        return lo + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    }

private:
    std::uint32_t state_;
};

// Triangles whose corners lie in a box of the given size placed anywhere in [x0, x1) x [y0, y1).
void AddTriangles(Scene& scene, Random& random, int count, int box, int x0, int y0, int x1, int y1,
                  const raster::Pen& pen, const raster::Brush& brush);

QImage DrawWithQPainter(const Scene& scene);
QImage DrawWithRasterizer(const Scene& scene, int threads);

// Draws the batch over the whole surface, in `bands` bands of rows: a paint of the whole window,
// one clip rectangle the surface's size.
void RenderWhole(const raster::PolygonBatch& batch, const raster::Surface& surface, int bands);

struct Difference {
    long long differing = 0;
    long long farFromReference =
        0;  // differing pixels with no reference pixel of their colour within distance 1
    std::string firstFar;
};

Difference Compare(const QImage& reference, const QImage& ours);

}  // namespace rastertest
