// Sharing a paint's rows between threads by the work the polygons bring to them.
#include "platform/raster/row_bands.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace rastertest {
namespace {

using raster::RowWork;

// Feeds polygons' row ranges to RowWork and checks where Split cuts the rows into bands. The order
// is Reset with the number of rows, Add for each polygon, then Split; n + 1 edges describe n
// bands, each from one edge up to the next.
struct Case {
    const char* name;
    int height;
    std::vector<std::pair<int, int>> polygons;  // rows [top, bottom]
    int parts;
    std::vector<int> edges;
};

// The end is exclusive, while the pairs include their bottom row: (100, 200) gives {100, 100} to
// {199, 199}.
std::vector<std::pair<int, int>> OneRowEach(int first, int end) {
    std::vector<std::pair<int, int>> rows;
    for (int y = first; y < end; ++y) rows.push_back({y, y});
    return rows;
}

TEST(RowWork, BandsCarryEqualShares) {
    const Case cases[] = {
        {"no polygons: one band", 600, {}, 4, {0, 600}},
        {"one thread: one band", 600, OneRowEach(100, 200), 1, {0, 600}},
        {"work in rows 100-199, two threads", 600, OneRowEach(100, 200), 2, {0, 150, 600}},
        {"work in rows 100-199, four threads",
         600,
         OneRowEach(100, 200),
         4,
         {0, 125, 150, 175, 600}},
        {"all work on one row: no empty band before it",
         600,
         {{300, 300}, {300, 300}},
         4,
         {0, 301, 600}},
        {"polygons above and below the rows bring nothing",
         100,
         {{-10, -1}, {100, 140}},
         3,
         {0, 100}},
        {"no rows", 0, {{0, 5}}, 2, {0, 0}},
    };
    // Cuts follow the work, not the height: with 100 busy rows from 100 on, two threads meet at
    // 150, and the idle rows join the outer bands.
    for (const Case& c : cases) {
        RowWork work;
        work.Reset(c.height);
        for (const auto& [top, bottom] : c.polygons) work.Add(top, bottom);
        EXPECT_EQ(work.Split(c.parts), c.edges) << c.name;
    }
}

TEST(RowWork, PolygonsReachingPastTheRowsAreCutToThem) {
    RowWork work;
    work.Reset(100);
    work.Add(-1'000'000, 1'000'000);
    // Subtracting these limits in int would overflow.
    work.Add(-2147483647 - 1, 2147483647);
    const std::vector<int> edges = work.Split(2);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges.front(), 0);
    EXPECT_GT(edges[1], 0);
    // Evenly spread work alone would be cut at 50.
    EXPECT_LT(edges[1], 50) << "the polygons' setup falls on their first row";
    EXPECT_EQ(edges.back(), 100);

    // Reset forgets the work.
    work.Reset(100);
    EXPECT_EQ(work.Split(2), (std::vector<int>{0, 100}));
}

}  // namespace
}  // namespace rastertest
