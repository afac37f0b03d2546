// The share of a paint handed to the pool as a layer, from the times of the paints before. A
// share is right when both ends of a split paint finish together: the pool drawing the layer,
// which starts once the layer's share is recorded, and this thread recording the whole paint and
// then drawing the rest.
#include "platform/raster/layer_pace.h"

#include <gtest/gtest.h>

namespace rastertest {
namespace {

using raster::LayerPace;

// Seconds a polygon of each part of a split paint.
struct Rates {
    double record;
    double layer;
    double rest;
};

// How much later the pool ends than this thread (negative: sooner) on a paint split at `share`,
// in seconds a polygon of the paint.
double PoolEndsLater(const Rates& rates, double share) {
    const double here = rates.record + rates.rest * (1 - share);
    const double pool = (rates.record + rates.layer) * share;
    return pool - here;
}

TEST(LayerPace, UntimedSharesAssumeThreadsOfOneSpeed) {
    const LayerPace pace;
    // Each other thread of the pool as fast as this one; recording at 0.4 of drawing's cost.
    for (const int threads : {2, 3}) {
        const Rates assumed{0.4, 1.0 / (threads - 1), 1.0};
        EXPECT_NEAR(PoolEndsLater(assumed, pace.Share(threads)), 0, 1e-12) << threads << " threads";
    }
    // With many threads both ends would meet past 0.95: this thread always draws some.
    EXPECT_LT(PoolEndsLater({0.4, 1.0 / 14, 1.0}, 0.95), 0);
    EXPECT_NEAR(pace.Share(15), 0.95, 1e-12);
}

TEST(LayerPace, TimedPaintsMoveTheShareToWhereBothEndsMeet) {
    LayerPace pace;
    const double perPolygon = 1e-8;
    // A pool that draws at half this thread's speed, with recording at a quarter of drawing's
    // cost.
    const Rates slowPool{0.25 * perPolygon, 2 * perPolygon, perPolygon};
    for (int paint = 0; paint < 3; ++paint) {
        const std::size_t polygons = 1'000'000;
        const std::size_t layered = 600'000;
        pace.Note(polygons, layered, slowPool.record * polygons, slowPool.layer * layered,
                  slowPool.rest * (polygons - layered));
        EXPECT_NEAR(PoolEndsLater(slowPool, pace.Share(2)), 0, 1e-9 * perPolygon)
            << "after paint " << paint;
    }
    // Later paints count more than earlier ones: after one paint of a pool as fast as this
    // thread, the share moves toward where that pool would meet this thread, as if the pool's
    // rate were halfway between the old and the new (1.5 a polygon of this thread's drawing).
    const Rates fastPool{0.25 * perPolygon, perPolygon, perPolygon};
    const double slowShare = pace.Share(2);
    pace.Note(1'000'000, 500'000, fastPool.record * 1e6, fastPool.layer * 500'000,
              fastPool.rest * 500'000);
    const double fastShare = 1.25 / 2.25;  // where PoolEndsLater(fastPool, share) is 0
    ASSERT_NEAR(PoolEndsLater(fastPool, fastShare), 0, 1e-12);
    EXPECT_GT(pace.Share(2), slowShare);
    EXPECT_LT(pace.Share(2), fastShare);
    EXPECT_NEAR(PoolEndsLater({0.25, 1.5, 1.0}, pace.Share(2)), 0, 1e-9);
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
}  // namespace rastertest
