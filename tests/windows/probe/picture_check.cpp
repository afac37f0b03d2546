/*
 * Maps the model's triangles to window coordinates, takes sample points at their centres and
 * beyond their edges, and compares the captured colour at each with the one the geometry predicts.
 * A prediction looks at the whole set of mapped triangles, so a point just outside one triangle
 * but well inside another is expected to be green. Points near an edge or the client border are
 * dropped, so the sample counts in the verdict tell how much was really judged.
 */
#include "tests/windows/probe/picture_check.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "render/window_mapping.h"

namespace {

constexpr std::uint32_t kGreen = 0x0000FF00u;
constexpr std::uint32_t kWhite = 0x00FFFFFFu;
// The outline is 3 pixels wide: samples closer than this to an edge are not judged.
constexpr double kEdgeMargin = 4.0;
// Larger than kEdgeMargin, so that a point stepped out across an edge can still be judged after
// its coordinates are cut to whole pixels.
constexpr double kOutwardStep = 7.0;

struct Point {
    double x, y;
};

struct Triangle {
    Point p[3];
};

// Twice the signed area of a, b, c; the sign tells on which side of the line a-b the point c lies.
// For (0,0), (4,0), (0,3) it is 12.
double Cross(Point a, Point b, Point c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The three signs only have to agree, so the corners may come in either winding order; a point on
// an edge counts as inside.
bool Inside(const Triangle& t, Point q) {
    const double d0 = Cross(t.p[0], t.p[1], q);
    const double d1 = Cross(t.p[1], t.p[2], q);
    const double d2 = Cross(t.p[2], t.p[0], q);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// Clamping t to 0..1 makes the nearest end count for points beyond the segment; a segment of zero
// length is treated as the point a, which avoids a division by zero.
double DistanceToSegment(Point a, Point b, Point q) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / length2 : 0.0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// 1 green, 0 white, -1 too close to an edge to judge.
int Expected(const std::vector<Triangle>& triangles, Point q) {
    bool inside = false;
    for (const Triangle& t : triangles) {
        for (int e = 0; e < 3; ++e) {
            // Returns at once even if an earlier triangle contains q: one close edge is enough to
            // make the colour uncertain.
            if (DistanceToSegment(t.p[e], t.p[(e + 1) % 3], q) < kEdgeMargin) return -1;
        }
        inside = inside || Inside(t, q);
    }
    return inside ? 1 : 0;
}

}  // namespace

PictureVerdict CheckPicture(const Scene& model, const ScreenImage& screen, POINT clientOrigin,
                            SIZE clientSize) {
    const WindowPoint origin =
        WindowOrigin(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    std::vector<Triangle> triangles;
    for (int t = 0; t < model.TriangleCount(); ++t) {
        WindowPoint corners[3];
        // A triangle the mapping rejects gives no samples and no expected green.
        if (!MapTriangleToWindow(model.At(3 * t), model.At(3 * t + 1), model.At(3 * t + 2), origin,
                                 corners)) {
            continue;
        }
        Triangle triangle;
        for (int i = 0; i < 3; ++i) triangle.p[i] = {double(corners[i].x), double(corners[i].y)};
        triangles.push_back(triangle);
    }

    // The centre of each triangle, and a point just outside the middle of each edge.
    std::vector<Point> samples;
    for (const Triangle& t : triangles) {
        const Point centre{(t.p[0].x + t.p[1].x + t.p[2].x) / 3,
                           (t.p[0].y + t.p[1].y + t.p[2].y) / 3};
        samples.push_back(centre);
        for (int e = 0; e < 3; ++e) {
            const Point a = t.p[e], b = t.p[(e + 1) % 3];
            const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
            const double length = std::hypot(middle.x - centre.x, middle.y - centre.y);
            if (length == 0) continue;
            // Scales the centre-to-middle vector to reach kOutwardStep further: with a length of
            // 14, grow is 1.5 and the sample lies 21 from the centre.
            const double grow = 1 + kOutwardStep / length;
            samples.push_back(
                {centre.x + (middle.x - centre.x) * grow, centre.y + (middle.y - centre.y) * grow});
        }
    }

    PictureVerdict verdict;
    for (const Point q : samples) {
        const int x = static_cast<int>(q.x), y = static_cast<int>(q.y);
        if (x < 1 || y < 1 || x >= clientSize.cx - 1 || y >= clientSize.cy - 1) continue;
        // Judged at the truncated pixel, the very one read from the screen, not at the fractional
        // sample point.
        const int expected = Expected(triangles, {double(x), double(y)});
        if (expected < 0) continue;
        const std::uint32_t seen = screen.At(clientOrigin.x + x, clientOrigin.y + y);
        const std::uint32_t wanted = expected ? kGreen : kWhite;
        (expected ? verdict.greenSamples : verdict.whiteSamples)++;
        if (seen != wanted) {
            if (verdict.mismatches++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text,
                              "at (%d, %d) of the client area: %06X, expected %06X", x, y,
                              static_cast<unsigned>(seen), static_cast<unsigned>(wanted));
                verdict.firstMismatch = text;
            }
        }
    }
    return verdict;
}
