// The rectangle sets behind invalid regions and paint clips.
#include "platform/core/region.h"
#include "tests/platform/region_probe.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using testing::Covers;

// Runs sequences of add and subtract steps through a Region and compares the resulting area,
// bounding rectangle and covered pixels with values worked out by hand. Each case starts from an
// empty region and applies its steps in order, so a later step acts on what the earlier ones left.
// Pixels are probed through Covers, which takes the region by value, so probing does not alter the
// region under test. Right and bottom edges are exclusive throughout.
struct Step {
    bool add;  // false: subtract
    RECT rect;
};

struct RegionCase {
    const char* name;
    std::vector<Step> steps;
    // Pixels covered, each counted once: two 10 by 10 squares sharing 5 by 5 give 100 + 100 - 25 =
    // 175.
    long long area;
    // All zero for an empty region, wherever its rectangles once lay.
    RECT bounds;
    std::vector<POINT> inside;
    std::vector<POINT> outside;
};

TEST(PlatformRegionTest, AddAndSubtractKeepDisjointRectangles) {
    const RegionCase cases[] = {
        {"overlap counted once",
         {{true, {0, 0, 10, 10}}, {true, {5, 5, 15, 15}}},
         175,
         {0, 0, 15, 15},
         {{14, 14}, {0, 0}},
         {{12, 2}, {15, 15}}},
        {"covering rectangle replaces",
         {{true, {2, 2, 4, 4}}, {true, {0, 0, 10, 10}}},
         100,
         {0, 0, 10, 10},
         {{9, 9}},
         {{10, 10}}},
        {"hole in the middle",
         {{true, {0, 0, 10, 10}}, {false, {3, 3, 6, 6}}},
         91,
         {0, 0, 10, 10},
         {{2, 2}, {6, 6}},
         {{3, 3}, {5, 5}}},
        {"subtract everything",
         {{true, {0, 0, 10, 10}}, {false, {-1, -1, 11, 11}}},
         0,
         {0, 0, 0, 0},
         {},
         {{0, 0}}},
        {"empty rectangles ignored",
         {{true, {5, 5, 5, 9}}, {true, {3, 3, 1, 1}}},
         0,
         {0, 0, 0, 0},
         {},
         {{5, 5}}},
        {"subtract then add back",
         {{true, {0, 0, 4, 4}}, {false, {0, 0, 2, 4}}, {true, {0, 0, 2, 4}}},
         16,
         {0, 0, 4, 4},
         {{0, 0}, {3, 3}},
         {{4, 0}}},
    };
    for (const RegionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Region region;
        for (const Step& step : c.steps)
            step.add ? region.Add(step.rect) : region.Subtract(step.rect);
        EXPECT_EQ(region.Area(), c.area);
        RECT b = region.Bounds();
        EXPECT_EQ(b.left, c.bounds.left);
        EXPECT_EQ(b.top, c.bounds.top);
        EXPECT_EQ(b.right, c.bounds.right);
        EXPECT_EQ(b.bottom, c.bounds.bottom);
        for (POINT p : c.inside) EXPECT_TRUE(Covers(region, p.x, p.y)) << p.x << "," << p.y;
        for (POINT p : c.outside) EXPECT_FALSE(Covers(region, p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST(PlatformRegionTest, IntersectKeepsOnlyTheCommonPart) {
    Region region(RECT{0, 0, 10, 10});
    region.Add(RECT{20, 0, 30, 10});
    region.IntersectWith(RECT{5, 5, 25, 25});
    // What is left is 5..10 by 5..10 and 20..25 by 5..10; the gap between the two rectangles stays
    // uncovered.
    EXPECT_EQ(region.Area(), 25 + 25);
    EXPECT_FALSE(Covers(region, 15, 7));
}

}  // namespace
}  // namespace platform
