/*
 * Checks how a triangle's corners become 32-bit window points: x and y are truncated and then
 * added to an origin a quarter of the way across and down the screen, while z plays no part. The
 * tables pair inputs with expected sums, first for positions that fit and then for ones that do
 * not. A triangle is accepted or refused as a whole, and a refusal leaves the output array
 * untouched.
 */
#include "render/window_mapping.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// 1023 / 4 is 255.75 and 1366 / 4 is 341.5, so these rows would fail if the origin were rounded
// up.
TEST(WindowMapping, OriginIsAQuarterOfTheScreenTruncated) {
    struct Case {
        int width, height;
        std::int32_t x, y;
    } const cases[] = {
        {1024, 768, 256, 192},
        {1023, 767, 255, 191},
        {3, 3, 0, 0},
        {1366, 768, 341, 192},
    };
    for (const Case& c : cases) {
        const WindowPoint o = WindowOrigin(c.width, c.height);
        EXPECT_EQ(o.x, c.x) << c.width;
        EXPECT_EQ(o.y, c.y) << c.height;
    }
}

// Truncation comes before the addition: -0.9 becomes 0 and gives 256, while truncating the sum
// 255.1 would give 255. The 32-bit range applies to the sum, so the truncated value may lie
// outside it, as -2147483840 does for the smallest y.
TEST(WindowMapping, CornersAreTheOriginPlusTheTruncatedCoordinates) {
    // A triangle whose three corners are the same point, on a 1024 x 768 screen unless the
    // screen is given.
    struct Case {
        const char* name;
        double x, y;
        int width, height;
        std::int32_t wx, wy;
    } const cases[] = {
        {"from the system's description", -10.9, 20.9, 1024, 768, 246, 212},
        {"negatives truncate toward zero", -0.9, -1.9, 1024, 768, 256, 191},
        {"positives truncate toward zero", 0.9, 1.99999, 1024, 768, 256, 193},
        {"z is dropped", 5.0, 6.0, 1024, 768, 261, 198},
        {"largest x that fits", 2147483647.0 - 256, 0.0, 1024, 768, INT32_MAX, 192},
        {"largest x, with a fraction", 2147483647.0 - 256 + 0.99, 0.0, 1024, 768, INT32_MAX, 192},
        {"smallest y that fits", 0.0, -2147483648.0 - 192, 1024, 768, 256, INT32_MIN},
        {"zero origin, largest truncation", 2147483647.9, -2147483648.9, 0, 0, INT32_MAX,
         INT32_MIN},
        {"a truncation past 32 bits brought back by the origin", -2147483659.5, 0.0, 1024, 768,
         -2147483659 + 256, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vertex v{c.x, c.y, 1e300};
        WindowPoint out[3];
        ASSERT_TRUE(MapTriangleToWindow(v, v, v, c.width, c.height, out));
        for (const WindowPoint& p : out) {
            EXPECT_EQ(p.x, c.wx);
            EXPECT_EQ(p.y, c.wy);
        }
    }
}

TEST(WindowMapping, EachCornerIsMappedFromItsOwnVertex) {
    WindowPoint out[3];
    ASSERT_TRUE(MapTriangleToWindow({0, 0, 0}, {100, 0, 0}, {0, 100, 0}, 1024, 768, out));
    EXPECT_EQ(out[0].x, 256);
    EXPECT_EQ(out[0].y, 192);
    EXPECT_EQ(out[1].x, 356);
    EXPECT_EQ(out[1].y, 192);
    EXPECT_EQ(out[2].x, 256);
    EXPECT_EQ(out[2].y, 292);
}

// 2147483648 - 256 plus the origin's 256 is one more than INT32_MAX. The low 32 bits of 2^33 are
// zero, so a wrapping conversion would turn it into a plausible 0. NaN compares false with both
// limits, so a check that merely rejected values beyond them would let it through.
TEST(WindowMapping, ACornerWithoutAWindowPositionMakesTheTriangleUndrawable) {
    struct Case {
        const char* name;
        double x, y;
        int width, height;
    } const cases[] = {
        {"x one past the largest sum", 2147483648.0 - 256, 0.0, 1024, 768},
        {"y one past the smallest sum", 0.0, -2147483649.0 - 192, 1024, 768},
        {"zero origin, one past the largest", 2147483648.0, 0.0, 0, 0},
        {"zero origin, one past the smallest", 0.0, -2147483649.0, 0, 0},
        {"2^33", 0x1p33, 0.0, 0, 0},
        {"-2^63 would overflow a 64-bit truncation", -0x1p63, 0.0, 1024, 768},
        {"huge", 1e300, 0.0, 1024, 768},
        {"largest double", 0.0, -std::numeric_limits<double>::max(), 1024, 768},
        {"NaN x", kNaN, 0.0, 1024, 768},
        {"NaN y", 0.0, kNaN, 1024, 768},
        {"+inf", kInf, 0.0, 1024, 768},
        {"-inf", 0.0, -kInf, 1024, 768},
    };
    const Vertex good{1.0, 2.0, 3.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vertex bad{c.x, c.y, 0.0};
        for (int corner = 0; corner < 3; ++corner) {
            SCOPED_TRACE(corner);
            // The 7s are a marker that no vertex here maps to. With the bad vertex last, two good
            // corners come before it, which catches a mapping that writes its output as it goes.
            WindowPoint out[3] = {{7, 7}, {7, 7}, {7, 7}};
            const Vertex& a = corner == 0 ? bad : good;
            const Vertex& b = corner == 1 ? bad : good;
            const Vertex& d = corner == 2 ? bad : good;
            EXPECT_FALSE(MapTriangleToWindow(a, b, d, c.width, c.height, out));
            for (const WindowPoint& p : out) {
                EXPECT_EQ(p.x, 7);
                EXPECT_EQ(p.y, 7);
            }
        }
    }
}

TEST(WindowMapping, ANonFiniteDepthDoesNotMatter) {
    WindowPoint out[3];
    const Vertex v{1.0, 2.0, kNaN};
    EXPECT_TRUE(MapTriangleToWindow(v, v, v, 1024, 768, out));
    EXPECT_EQ(out[0].x, 257);
}

}  // namespace
