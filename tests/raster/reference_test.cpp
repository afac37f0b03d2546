// The rasterizer against QPainter on the same scenes: not one pixel may differ. (The far-corner
// cases, which compare different polygons along the same edges, allow pixels near the edges.)
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "tests/raster/reference_scenes.h"

namespace rastertest {
namespace {

using raster::Brush;
using raster::Pen;
using raster::Point;
using raster::Rect;

// Draws each scene of a table twice, with QPainter and with the rasterizer, and requires the two
// images to agree in every pixel. A table entry carries a function that builds a Scene from a
// size, a clip and a list of shapes; the test builds it once and hands the same object to both
// painters, so random triangles cannot differ between them. A second test gives hand-made images
// to Compare, because the first proves little unless Compare can report a difference.
const Pen kViewerPen{3, kWhite, true};
const Pen kRedPen{3, kRed, true};
const Brush kGreenBrush{kGreen, true};
const Brush kNoBrush{0, false};
// The false flag turns the pen off, not the width: scenes below use width 0 with true as an
// outline of its own.
const Pen kNoPen{0, 0, false};

Shape Polygon(std::vector<Point> points, const Pen& pen = kRedPen,
              const Brush& brush = kGreenBrush) {
    return Shape{std::move(points), pen, brush};
}

struct SceneCase {
    const char* name;
    std::function<Scene()> build;
};

// The seed is the same constant on each call, so the clip scenes built from this one cut the same
// triangles as the unclipped red pen scene. If only a clip scene fails, look at the clipping
// first.
Scene SmallTriangles(const Pen& pen) {
    Scene s{320, 240, {}, {}};
    Random random(7);
    AddTriangles(s, random, 300, 40, 0, 0, 320, 240, pen, kGreenBrush);
    return s;
}

// Many triangles over a small area, each with colours and a pen width of its own, so that most
// are hidden by later ones and a pixel left from the wrong triangle shows.
Scene Crowded() {
    Scene s{160, 120, {}, {}};
    Random random(29);
    const std::uint32_t colours[] = {kWhite, kGreen, kRed, 0xFF0000FFu, 0xFF808000u};
    for (int i = 0; i < 3000; ++i) {
        // Width and colour step together while the brush changes every fifth triangle, so the
        // combinations repeat after 50. For i = 12 the pen is 2 wide in colours[2], red, and the
        // brush is colours[(2 + 1) % 5], 0xFF0000FF. Some triangles, such as i = 1, get the same
        // colour for both.
        const Pen pen{i % 10, colours[i % 5], true};
        const Brush brush{colours[(i / 5 + 1) % 5], true};
        AddTriangles(s, random, 1, 30, 20, 10, 140, 110, pen, brush);
    }
    return s;
}

// Entries hold functions rather than finished scenes, so a scene is built only when the test
// reaches it. A new entry here is tested without further changes.
const SceneCase kScenes[] = {
    {"small triangles, viewer colours", [] { return SmallTriangles(kViewerPen); }},
    {"small triangles, red pen", [] { return SmallTriangles(kRedPen); }},
    {"large overlapping triangles",
     [] {
         Scene s{320, 240, {}, {}};
         Random random(11);
         AddTriangles(s, random, 25, 300, -40, -40, 360, 280, kRedPen, kGreenBrush);
         return s;
     }},
    {"triangles partly off the surface",
     [] {
         Scene s{200, 160, {}, {}};
         Random random(13);
         // The range is 1000 by 960 pixels, centred on a surface of 200 by 160, so edges enter and
         // leave on all sides.
         AddTriangles(s, random, 60, 400, -400, -400, 600, 560, kRedPen, kGreenBrush);
         return s;
     }},
    {"thin slivers",
     [] {
         Scene s{240, 200, {}, {}};
         Random random(17);
         for (int i = 0; i < 80; ++i) {
             // Each number is drawn in a statement of its own, which fixes the order of the draws;
             // as arguments of one call their order would be unspecified and the scene could
             // change with the compiler.
             const int x = random.Between(0, 200);
             const int y = random.Between(0, 160);
             const int dx = random.Between(-120, 120);
             const int dy = random.Between(-120, 120);
             const int off = random.Between(-2, 2);
             // The third corner is the middle of the long side, moved by off. From (10, 20) with
             // dx = 100, dy = 50 and off = 2 it is (62, 43) beside the true middle (60, 45); with
             // off = 0 this triangle has no area at all.
             s.shapes.push_back(
                 Polygon({{x, y}, {x + dx, y + dy}, {x + dx / 2 + off, y + dy / 2 - off}}));
         }
         return s;
     }},
    {"degenerate triangles: repeated corners, collinear, a point",
     [] {
         Scene s{160, 120, {}, {}};
         s.shapes = {Polygon({{10, 10}, {10, 10}, {60, 30}}),
                     Polygon({{70, 10}, {90, 50}, {70, 10}}),
                     Polygon({{20, 60}, {50, 90}, {80, 120}}),
                     Polygon({{100, 100}, {100, 100}, {100, 100}}),
                     Polygon({{120, 10}, {150, 10}, {135, 10}}),
                     Polygon({{140, 40}, {140, 90}, {140, 60}})};
         return s;
     }},
    {"a clip rectangle",
     [] {
         Scene s = SmallTriangles(kRedPen);
         s.clip = {{37, 21, 251, 190}};
         return s;
     }},
    {"a clip region of overlapping rectangles",
     [] {
         Scene s = SmallTriangles(kRedPen);
         s.clip = {{10, 10, 120, 100}, {80, 60, 300, 220}, {200, 0, 320, 40}};
         return s;
     }},
    {"crowded triangles of changing colours and pens", Crowded},
    {"crowded triangles, a clip region",
     [] {
         Scene s = Crowded();
         s.clip = {{30, 20, 90, 70}, {60, 50, 150, 100}};
         return s;
     }},
    {"pen widths from 0 to 9",
     [] {
         Scene s{320, 240, {}, {}};
         Random random(19);
         for (int w = 0; w <= 9; ++w) {
             AddTriangles(s, random, 12, 60, 0, 0, 320, 240, Pen{w, kRed, true}, kGreenBrush);
         }
         return s;
     }},
    {"outline only and inside only",
     [] {
         Scene s{240, 180, {}, {}};
         Random random(23);
         AddTriangles(s, random, 40, 60, 0, 0, 240, 180, kRedPen, kNoBrush);
         // These come after the outlines in the list and have a brush but no pen, so an edge drawn
         // by mistake is not hidden under an outline of their own.
         AddTriangles(s, random, 40, 60, 0, 0, 240, 180, kNoPen, kGreenBrush);
         return s;
     }},
    {"one-pixel outlines cut where they leave the surface",
     [] {
         // The cut ends fall between the 1/64 steps, where the cosmetic stroker truncates.
         Scene s{160, 120, {}, {}};
         Random random(29);
         for (int w = 0; w <= 1; ++w) {
             // Without a brush no inside covers the lines drawn earlier, so a wrong pixel at a cut
             // end stays visible unless another line crosses it.
             AddTriangles(s, random, 60, 900, -900, -700, 1060, 820, Pen{w, kRed, true}, kNoBrush);
         }
         return s;
     }},
    {"polygons of 2, 4 and more points, concave and self-crossing",
     [] {
         Scene s{240, 180, {}, {}};
         // The fourth shape is a five-pointed star drawn in one stroke: its middle is enclosed
         // twice, so the odd-even and winding fill rules disagree there. The third has a notch at
         // (170, 60), and the last crosses itself like a bow tie.
         s.shapes = {Polygon({{10, 10}, {100, 40}}),
                     Polygon({{20, 60}, {90, 50}, {100, 120}, {30, 110}}),
                     Polygon({{120, 20}, {220, 20}, {170, 60}, {220, 100}, {120, 100}}),
                     Polygon({{170, 100}, {199, 170}, {124, 127}, {216, 127}, {141, 170}}),
                     Polygon({{10, 130}, {60, 175}, {10, 175}, {60, 130}}, Pen{1, kRed, true})};
         return s;
     }},
};

TEST(RasterizerAgainstQPainter, EveryScene) {
    for (const SceneCase& c : kScenes) {
        SCOPED_TRACE(c.name);
        const Scene scene = c.build();
        const QImage reference = DrawWithQPainter(scene);
        const QImage ours = DrawWithRasterizer(scene, 1);
        const Difference d = Compare(reference, ours);
        const long long pixels = static_cast<long long>(scene.width) * scene.height;
        std::printf("%-60s %lld of %lld pixels differ\n", c.name, d.differing, pixels);
        // This check does not stop the loop, so one run prints the counts for all scenes. Here
        // farFromReference is ignored: even a difference next to an edge fails.
        EXPECT_EQ(d.differing, 0);
    }
}

// The comparison itself must be able to fail: a pixel moved by one is near its reference, a
// pixel with its colour only diagonally or two pixels away is not.
TEST(RasterizerAgainstQPainter, ComparisonTellsNearFromFar) {
    QImage reference(6, 5, QImage::Format_RGB32);
    reference.fill(kWhite);
    reinterpret_cast<std::uint32_t*>(reference.scanLine(2))[2] = kGreen;
    struct Row {
        int x;
        int y;
        long long far;
    };
    // The green pixel starts at (2, 2). One step right or up is near; the diagonal (3, 3), two
    // steps right (4, 2) and the distant (0, 4) each count as one far pixel.
    const Row rows[] = {{3, 2, 0}, {2, 1, 0}, {3, 3, 1}, {4, 2, 1}, {0, 4, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "green at (" << r.x << ", " << r.y << ")");
        // A deep copy, so that painting into it leaves the reference intact for the next row.
        QImage ours = reference.copy();
        reinterpret_cast<std::uint32_t*>(ours.scanLine(2))[2] = kWhite;
        reinterpret_cast<std::uint32_t*>(ours.scanLine(r.y))[r.x] = kGreen;
        const Difference d = Compare(reference, ours);
        EXPECT_EQ(d.differing, 2);  // the moved pixel and the one it left, white beside white
        EXPECT_EQ(d.farFromReference, r.far);
    }
}

}  // namespace
}  // namespace rastertest
