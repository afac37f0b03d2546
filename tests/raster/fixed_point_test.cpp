// The two 26.6 conversions model two QPainter paths, the cosmetic stroker (truncating) and the
// fill's scan converter (rounding): on the 1/64 grid, whole and half pixels among it, both edge
// paths start from the same fixed-point ends; off it they part exactly as QPainter's do.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/raster/fixed_point.h"

namespace rastertest {
namespace {

using namespace raster::fixed;

TEST(FixedPoint, HairlineTruncatesWhereFillRounds) {
    struct Case {
        double pixels;
        std::int64_t towardZero;  // the cosmetic stroker's 26.6
        std::int64_t nearest;     // the fill's 26.6
    };
    const Case cases[] = {
        // On the grid: the paths agree.
        {0.0, 0, 0},
        {3.0, 192, 192},
        {2.5, 160, 160},
        {-0.5, -32, -32},
        {-7.0, -448, -448},
        {16384.5, 1048608, 1048608},
        {1.0 / 64.0, 1, 1},
        // Off it: truncation drops toward zero, rounding goes to the nearest 1/64, half up.
        {1.0 / 128.0, 0, 1},
        {0.999, 63, 64},
        {2.5 + 1.0 / 128.0, 160, 161},
        {2.5 - 1.0 / 256.0, 159, 160},
        {-0.999, -63, -64},
        {-1.0 / 128.0, 0, 0},
        {-3.0 / 128.0, -1, -1},
        {-5.0 / 256.0, -1, -1},
        {-0.5 - 1.0 / 128.0, -32, -32},
        {-0.5 - 3.0 / 256.0, -32, -33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixels);
        EXPECT_EQ(To26Dot6TowardZero(c.pixels), c.towardZero);
        EXPECT_EQ(To26Dot6Nearest(c.pixels), c.nearest);
    }
    for (int halves = -64; halves <= 64; ++halves) {
        const double pixels = halves / 2.0;
        EXPECT_EQ(To26Dot6TowardZero(pixels), To26Dot6Nearest(pixels)) << pixels;
        EXPECT_EQ(To26Dot6Nearest(pixels), halves * k26Dot6Half) << pixels;
    }
}

// Both paths step crossings in 16.16 and take the pixel below, negative values included; slopes
// are cut toward zero, by the integer route of the stroker and the double route of the fill.
TEST(FixedPoint, SixteenDotSixteenFloorsPositionsAndTruncatesSlopes) {
    struct Case {
        std::int64_t value;
        std::int64_t pixel;
        std::int64_t fraction;
    };
    const Case positions[] = {
        {0, 0, 0},
        {k16Dot16One - 1, 0, k16Dot16One - 1},
        {k16Dot16One, 1, 0},
        {-1, -1, k16Dot16One - 1},
        {-k16Dot16One, -1, 0},
        {Widen26Dot6To16Dot16(-k26Dot6Half), -1, k16Dot16Half},
        {PixelsTo16Dot16(5) + k16Dot16Half, 5, k16Dot16Half},
    };
    for (const Case& c : positions) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Floor16Dot16(c.value), c.pixel);
        EXPECT_EQ(Fraction16Dot16(c.value), c.fraction);
        EXPECT_EQ(PixelsTo16Dot16(c.pixel) + c.fraction, c.value);
    }
    EXPECT_EQ(Floor26Dot6(-1), -1);
    EXPECT_EQ(Floor26Dot6(k26Dot6One * 3 + k26Dot6Half), 3);

    EXPECT_EQ(Div16Dot16TowardZero(1, 3), 21845);
    EXPECT_EQ(Div16Dot16TowardZero(-1, 3), -21845);
    EXPECT_EQ(To16Dot16TowardZero(1.0 / 3.0), 21845);
    EXPECT_EQ(To16Dot16TowardZero(-1.0 / 3.0), -21845);
    // The same slope from the two routes, one integer and one through double.
    for (std::int64_t rise = -70; rise <= 70; rise += 7) {
        EXPECT_EQ(Div16Dot16TowardZero(rise, 71),
                  To16Dot16TowardZero(static_cast<double>(rise) / 71.0))
            << rise;
    }
    EXPECT_EQ(To16Dot16TowardZeroIn32Bits(1.0e9), 2147483647);
    EXPECT_EQ(To16Dot16TowardZeroIn32Bits(-1.0e9), -2147483647);
    EXPECT_EQ(To16Dot16TowardZeroIn32Bits(-2.5), -2 * k16Dot16One - k16Dot16Half);
}

}  // namespace
}  // namespace rastertest
