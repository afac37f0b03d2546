// A round join's rows worked out once per width and moved to a corner must give, row for row,
// what the circle computed at that corner gives, up to the edge of the range where moving is
// allowed, and reach every row the circle does.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/raster/disk_rows.h"
#include "tests/raster/reference_scenes.h"

namespace rastertest {
namespace {

using raster::DiskRows;
using raster::Point;

TEST(DiskRows, MovedPatternEqualsCircleAtCorner) {
    const int reach = static_cast<int>(DiskRows::kReach);
    std::vector<Point> corners = {{0, 0},          {reach, reach}, {-reach, -reach},
                                  {reach, -reach}, {-reach, 1},    {7, -3}};
    Random random(77);
    for (int i = 0; i < 200; ++i) {
        corners.push_back({random.Between(-reach, reach), random.Between(-reach, reach)});
    }
    DiskRows rows;
    for (int width = 2; width <= DiskRows::kMaxWidth; ++width) {
        rows.Prepare(width);
        const double radius = width / 2.0;
        for (const Point c : corners) {
            ASSERT_TRUE(DiskRows::Fits(width, c));
            for (std::int64_t row = c.y + rows.First() - 3; row <= c.y + rows.Last() + 3; ++row) {
                std::int64_t wantLeft = 0;
                std::int64_t wantRight = 0;
                std::int64_t left = 0;
                std::int64_t right = 0;
                const bool want = raster::DiskCut(c.x, c.y, radius, static_cast<double>(row) + 0.5,
                                                  wantLeft, wantRight);
                ASSERT_EQ(rows.Cut(c, row, left, right), want)
                    << "width " << width << " corner " << c.x << ',' << c.y << " row " << row;
                if (want) {
                    ASSERT_EQ(left, wantLeft)
                        << "width " << width << " corner " << c.x << ',' << c.y << " row " << row;
                    ASSERT_EQ(right, wantRight)
                        << "width " << width << " corner " << c.x << ',' << c.y << " row " << row;
                }
            }
        }
    }
}

TEST(DiskRows, FitsOnlyWithinReachAndWidth) {
    const std::int32_t reach = static_cast<std::int32_t>(DiskRows::kReach);
    EXPECT_TRUE(DiskRows::Fits(DiskRows::kMaxWidth, {reach, -reach}));
    EXPECT_FALSE(DiskRows::Fits(DiskRows::kMaxWidth + 1, {0, 0}));
    EXPECT_FALSE(DiskRows::Fits(3, {reach + 1, 0}));
    EXPECT_FALSE(DiskRows::Fits(3, {0, -reach - 1}));
    EXPECT_FALSE(DiskRows::Fits(3, {INT32_MIN, 0}));
}

}  // namespace
}  // namespace rastertest
