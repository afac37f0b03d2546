// The fixed-point numbers of QPainter's scan converters, which the rasterizer reproduces bit for
// bit: 26.6 for positions (1/64 pixel) and 16.16 for slopes and stepped crossings, and the
// roundings of exact positions to whole pixels. Each conversion says how it rounds; a wrong one
// moves pixels.
#pragma once

#include <cmath>
#include <cstdint>

namespace raster {

// Toward minus infinity, values beyond +-4e18 held at that bound.
[[gnu::always_inline]] inline std::int64_t FloorToInt(double v) {
    constexpr double kFar = 4.0e18;  // far beyond any surface, yet well inside the 64-bit range
    if (!(std::abs(v) < kFar)) {
        v = v < 0.0 ? -kFar : kFar;
    }
    const auto t = static_cast<std::int64_t>(v);  // toward zero, then down for negatives
    return t - (v < static_cast<double>(t) ? 1 : 0);
}

// The first pixel whose centre lies past x, a centre exactly at x counting as before it: the
// pixels [Boundary(left), Boundary(right)) are those with left < centre <= right: the
// way an exact crossing becomes a pixel column, for spans and round joins alike.
[[gnu::always_inline]] inline std::int64_t Boundary(double x) { return FloorToInt(x + 0.5); }

namespace fixed {

inline constexpr int k26Dot6Shift = 6;
inline constexpr std::int64_t k26Dot6One = std::int64_t{1} << k26Dot6Shift;
inline constexpr std::int64_t k26Dot6Half = k26Dot6One / 2;

inline constexpr int k16Dot16Shift = 16;
inline constexpr std::int64_t k16Dot16One = std::int64_t{1} << k16Dot16Shift;
inline constexpr std::int64_t k16Dot16Half = k16Dot16One / 2;
inline constexpr std::int64_t k16Dot16FractionMask = k16Dot16One - 1;

// The two roundings model two QPainter paths: the cosmetic stroker (hairlines) casts its
// coordinates to 26.6, truncating, while the scan converter for fills and wide pens rounds
// them to the nearest 1/64 (half up). Only positions already on the 1/64 grid agree.
[[gnu::always_inline]] inline std::int64_t To26Dot6TowardZero(double pixels) {
    return static_cast<std::int64_t>(pixels * static_cast<double>(k26Dot6One));
}
[[gnu::always_inline]] inline std::int64_t To26Dot6Nearest(double pixels) {
    return FloorToInt(pixels * static_cast<double>(k26Dot6One) + 0.5);
}

// The whole pixel at or below a 26.6 position.
[[gnu::always_inline]] inline std::int64_t Floor26Dot6(std::int64_t v) { return v >> k26Dot6Shift; }

// The same position with ten more bits of fraction.
[[gnu::always_inline]] inline constexpr std::int64_t Widen26Dot6To16Dot16(std::int64_t v) {
    return v * (k16Dot16One / k26Dot6One);
}

[[gnu::always_inline]] inline constexpr std::int64_t PixelsTo16Dot16(std::int64_t pixels) {
    return pixels * k16Dot16One;
}

// A ratio in 16.16, truncated toward zero.
[[gnu::always_inline]] inline std::int64_t To16Dot16TowardZero(double ratio) {
    return static_cast<std::int64_t>(ratio * static_cast<double>(k16Dot16One));
}

// As To16Dot16TowardZero, held within the signed 32 bits the scan converter keeps it in.
[[gnu::always_inline]] inline std::int64_t To16Dot16TowardZeroIn32Bits(double ratio) {
    constexpr double kLimit = 2147483647.0;
    const double v = ratio * static_cast<double>(k16Dot16One);
    return static_cast<std::int64_t>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}

// num / den in 16.16, truncated toward zero; |num| <= |den| keeps it in range.
[[gnu::always_inline]] inline std::int64_t Div16Dot16TowardZero(std::int64_t num,
                                                                std::int64_t den) {
    return num * k16Dot16One / den;
}

// The whole pixel at or below a 16.16 value, and what is left of it.
[[gnu::always_inline]] inline constexpr std::int64_t Floor16Dot16(std::int64_t v) {
    return v >> k16Dot16Shift;
}
[[gnu::always_inline]] inline constexpr std::int64_t Fraction16Dot16(std::int64_t v) {
    return v & k16Dot16FractionMask;
}

}  // namespace fixed
}  // namespace raster
