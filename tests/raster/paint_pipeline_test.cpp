// A paint through the pipeline, as the window system paints, into a picture of plain memory:
// whether its polygons are drawn in one batch, handed out batch by batch or split into a layer
// drawn by the pool, the picture is the one a single Render of them all draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/raster/paint_pipeline.h"
#include "tests/raster/reference_scenes.h"

namespace rastertest {
namespace {

using raster::PaintPipeline;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kBackground = 0xFF123456u;

class Picture : public raster::PaintTarget {
public:
    std::vector<std::uint32_t> pixels =
        std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight, kBackground);

    bool PictureSize(int& width, int& height) const override {
        width = kWidth;
        height = kHeight;
        return true;
    }
    raster::Surface Pixels() override {
        return raster::Surface{pixels.data(), kWidth, kHeight, kWidth};
    }
};

// Small triangles over the picture, in one style.
std::vector<raster::Point> Triangles(std::size_t count) {
    Scene scene{kWidth, kHeight, {}, {}};
    Random random(8);
    AddTriangles(scene, random, static_cast<int>(count), 20, -10, -10, kWidth + 10, kHeight + 10,
                 raster::Pen{}, raster::Brush{});
    std::vector<raster::Point> corners;
    for (const Shape& s : scene.shapes)
        corners.insert(corners.end(), s.points.begin(), s.points.end());
    return corners;
}

const raster::Pen kPen{3, kWhite, true};
const raster::Brush kBrush{kGreen, true};
const std::vector<raster::Rect> kClip = {{10, 10, 200, 150}, {120, 100, 310, 230}};

// The paint a window procedure makes: the clip filled, then every triangle, all but the first
// the quick way.
void Paint(Picture& picture, const std::vector<raster::Point>& corners,
           raster::PaintCarryOver& carried) {
    PaintPipeline paint(picture, kClip, carried);
    paint.Fill(kBackground);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        if (!paint.Recording() || !paint.AddTriangle(&corners[i])) {
            ASSERT_TRUE(paint.Add(&corners[i], 3, kPen, kBrush));
        }
    }
}

std::vector<std::uint32_t> DrawnAtOnce(const std::vector<raster::Point>& corners) {
    raster::PolygonBatch batch;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) batch.Add(&corners[i], 3, kPen, kBrush);
    Picture picture;
    batch.Render(picture.Pixels(), kClip.data(), static_cast<int>(kClip.size()), 1);
    return picture.pixels;
}

TEST(PaintPipeline, APaintOfSeveralBatchesDrawsWhatOneRenderDraws) {
    const std::vector<raster::Point> corners = Triangles(PaintPipeline::kBatchLimit + 3000);
    raster::PaintCarryOver carried;
    Picture picture;
    Paint(picture, corners, carried);
    EXPECT_EQ(picture.pixels, DrawnAtOnce(corners));
    EXPECT_EQ(carried.lastPolygons, corners.size() / 3);
}

// A repaint about as large as the paint before it is split: its earlier part goes into the
// layer, drawn by the pool, and is laid under the rest.
TEST(PaintPipeline, RepaintsSplitIntoALayerDrawWhatOneRenderDraws) {
    if (PaintPipeline::Threads() < 2) GTEST_SKIP() << "a paint is split only over two threads";
    const std::vector<raster::Point> corners = Triangles(100'000);
    const std::vector<std::uint32_t> expected = DrawnAtOnce(corners);
    raster::PaintCarryOver carried;
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(testing::Message() << "paint " << paint);
        Picture picture;
        Paint(picture, corners, carried);
        EXPECT_EQ(picture.pixels, expected);
        // The first paint has none before it to go by; the later ones used the layer.
        EXPECT_EQ(carried.layer.Drawn().Width(), paint == 0 ? 0 : kWidth);
        EXPECT_FALSE(carried.layerTaken);
    }
}

}  // namespace
}  // namespace rastertest
