// Where a model point lands in the main window: the model origin sits at one quarter of the
// screen's width and height (not the window's), and each corner is offset from it by its x
// and y truncated toward zero; z is dropped. A window coordinate is 32 bits wide.
// Inline because the painter maps every triangle of every frame.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "scene/scene_model.h"

struct WindowPoint {
    std::int32_t x;
    std::int32_t y;
};

// Integer division, truncating toward zero: 1024 x 768 gives (256, 192).
inline WindowPoint WindowOrigin(int screenWidth, int screenHeight) {
    return {screenWidth / 4, screenHeight / 4};
}

// origin + trunc(coordinate), or false when the coordinate is not finite or that sum leaves
// the 32-bit range.
inline bool MapWindowCoordinate(double coordinate, std::int32_t origin, std::int32_t& out) {
    // Past 2^33 no origin brings the sum back into range; inside it the 64-bit truncation is
    // exact. A NaN fails both tests.
    if (!(coordinate > -0x1p33 && coordinate < 0x1p33)) {
        return false;
    }
    const std::int64_t sum = std::int64_t{origin} + static_cast<std::int64_t>(coordinate);
    if (sum < INT32_MIN || sum > INT32_MAX) {
        return false;
    }
    out = static_cast<std::int32_t>(sum);
    return true;
}

inline bool MapVertexToWindow(const Vertex& v, WindowPoint origin, WindowPoint& out) {
    WindowPoint p;
    if (!MapWindowCoordinate(v.x, origin.x, p.x) || !MapWindowCoordinate(v.y, origin.y, p.y)) {
        return false;
    }
    out = p;
    return true;
}

#if defined(__GNUC__)
// A vertex's x and y side by side, so that both are tested, truncated and offset at once.
using CoordinatePair = double __attribute__((vector_size(2 * sizeof(double))));
using WindowPair = std::int32_t __attribute__((vector_size(2 * sizeof(std::int32_t))));
static_assert(offsetof(Vertex, x) == 0 && offsetof(Vertex, y) == sizeof(double));
static_assert(sizeof(WindowPoint) == sizeof(WindowPair));

inline CoordinatePair PlanarCoordinates(const Vertex& v) {
    CoordinatePair xy;
    std::memcpy(&xy, &v, sizeof xy);
    return xy;
}

template <typename Point>
inline void StoreWindowPoint(const WindowPair& p, Point& out) {
    std::memcpy(&out, &p, sizeof out);
}
#endif

// The triangle's three corners in window coordinates, or false, with out untouched, when
// any corner has no position there; such a triangle is not drawn. A Point is a WindowPoint or
// any other pair of 32-bit x and y, such as the POINT the painter hands on: written there
// straight away, each in one store, a point is read back at once.
template <typename Point>
inline bool MapTriangleToWindow(const Vertex& a, const Vertex& b, const Vertex& c,
                                WindowPoint origin, Point out[3]) {
    static_assert(sizeof(Point) == sizeof(WindowPoint) && offsetof(Point, x) == 0 &&
                  offsetof(Point, y) == sizeof(std::int32_t));
    // Nearly every triangle of a picture lies well inside the range: one test of all six
    // coordinates and the origin, and the sums cannot overflow. A NaN fails it too.
    constexpr double kNear = 0x1p30;
    constexpr std::int32_t kNearOrigin = std::int32_t{1} << 30;
    const bool nearOrigin = origin.x > -kNearOrigin && origin.x < kNearOrigin &&
                            origin.y > -kNearOrigin && origin.y < kNearOrigin;
#if defined(__GNUC__)
    // The same test, truncation and sums, a corner's x and y at once: the painter maps every
    // triangle of every frame, and this takes half the instructions.
    const CoordinatePair pa = PlanarCoordinates(a);
    const CoordinatePair pb = PlanarCoordinates(b);
    const CoordinatePair pc = PlanarCoordinates(c);
    const CoordinatePair limit = {kNear, kNear};
    const auto inside =
        (pa < limit) & (pa > -limit) & (pb < limit) & (pb > -limit) & (pc < limit) & (pc > -limit);
    if ((inside & __builtin_shufflevector(inside, inside, 1, 0))[0] != 0 && nearOrigin) {
        const WindowPair o = {origin.x, origin.y};
        StoreWindowPoint(o + __builtin_convertvector(pa, WindowPair), out[0]);
        StoreWindowPoint(o + __builtin_convertvector(pb, WindowPair), out[1]);
        StoreWindowPoint(o + __builtin_convertvector(pc, WindowPair), out[2]);
        return true;
    }
#else
    if (std::fabs(a.x) < kNear && std::fabs(a.y) < kNear && std::fabs(b.x) < kNear &&
        std::fabs(b.y) < kNear && std::fabs(c.x) < kNear && std::fabs(c.y) < kNear && nearOrigin) {
        out[0] = {origin.x + static_cast<std::int32_t>(a.x),
                  origin.y + static_cast<std::int32_t>(a.y)};
        out[1] = {origin.x + static_cast<std::int32_t>(b.x),
                  origin.y + static_cast<std::int32_t>(b.y)};
        out[2] = {origin.x + static_cast<std::int32_t>(c.x),
                  origin.y + static_cast<std::int32_t>(c.y)};
        return true;
    }
#endif
    WindowPoint corners[3];
    if (!MapVertexToWindow(a, origin, corners[0]) || !MapVertexToWindow(b, origin, corners[1]) ||
        !MapVertexToWindow(c, origin, corners[2])) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        out[k].x = corners[k].x;
        out[k].y = corners[k].y;
    }
    return true;
}

template <typename Point>
inline bool MapTriangleToWindow(const Vertex& a, const Vertex& b, const Vertex& c, int screenWidth,
                                int screenHeight, Point out[3]) {
    return MapTriangleToWindow(a, b, c, WindowOrigin(screenWidth, screenHeight), out);
}
