// The share of a paint handed to the pool as a layer, from the times of the paints before.
#include "platform/qt/layer_pace.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LayerPace, UntimedSharesAssumeThreadsOfOneSpeed) {
    const LayerPace pace;
    // (0.4 + 1) / (0.4 + 1 / (threads - 1) + 1)
    EXPECT_NEAR(pace.Share(2), 1.4 / 2.4, 1e-12);
    EXPECT_NEAR(pace.Share(3), 1.4 / 1.9, 1e-12);
    EXPECT_NEAR(pace.Share(15), 0.95, 1e-12);  // 1.4 / (1.4 + 1 / 14) is more: held at 0.95
}

// A pool that draws at half this thread's speed, with recording at a quarter of drawing's
// cost: both ends meet at (0.25 + 1) / (0.25 + 2 + 1) of the paint.
TEST(LayerPace, TimedPaintsMoveTheShareToWhereBothEndsMeet) {
    LayerPace pace;
    const double perPolygon = 1e-8;
    for (int paint = 0; paint < 3; ++paint) {
        const std::size_t polygons = 1'000'000;
        const std::size_t layered = 600'000;
        pace.Note(polygons, layered, 0.25 * perPolygon * polygons, 2 * perPolygon * layered,
                  perPolygon * (polygons - layered));
        EXPECT_NEAR(pace.Share(2), 1.25 / 3.25, 1e-9) << "after paint " << paint;
    }
    // Later paints count more than earlier ones: a pool as fast as this thread again moves
    // the share most of the way back.
    pace.Note(1'000'000, 500'000, 0.25 * perPolygon * 1e6, perPolygon * 500'000,
              perPolygon * 500'000);
    EXPECT_NEAR(pace.Share(2), 1.25 / (0.25 + 1.5 + 1), 1e-9);
}

TEST(LayerPace, PartsTooSmallToTimeChangeNothing) {
    LayerPace pace;
    const double untimed = pace.Share(2);
    pace.Note(1'000'000, 999'500, 0.01, 0.01, 0.001);  // a rest of 500 polygons
    pace.Note(1'000'000, 500, 0.01, 0.001, 0.01);      // a layer of 500
    pace.Note(1'000'000, 500'000, 0.01, 0.0, 0.01);    // a layer that took no time
    EXPECT_EQ(pace.Share(2), untimed);
}

}  // namespace
}  // namespace platform
