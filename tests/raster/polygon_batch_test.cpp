// What the batch promises beyond matching QPainter: threads, clips and strides change nothing
// but where pixels may go, and coordinates anywhere in the 32-bit range draw what their
// visible part shows.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "platform/raster/layer.h"
#include "platform/raster/polygon_batch.h"
#include "tests/raster/reference_scenes.h"
#include "tests/support/address_space.h"

namespace rastertest {
namespace {

using raster::Brush;
using raster::Pen;
using raster::Point;
using raster::PolygonBatch;
using raster::Rect;
using raster::Surface;

constexpr std::uint32_t kUntouched = 0xFF123456u;

struct Canvas {
    int width;
    int height;
    std::ptrdiff_t stride;
    std::vector<std::uint32_t> pixels;

    Canvas(int w, int h, std::ptrdiff_t s = 0)
        : width(w),
          height(h),
          stride(s == 0 ? w : s),
          pixels(static_cast<std::size_t>(stride * h), kUntouched) {}
    Surface AsSurface() { return Surface{pixels.data(), width, height, stride}; }
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * stride + x)];
    }
};

// Draws the batch band by band from lists made for bands of uneven height, the way the
// platform shares a paint out by its work.
void RenderListed(PolygonBatch& batch, Canvas& canvas, const Rect* clip = nullptr) {
    const int h = canvas.height;
    const std::vector<int> edges = {0, h / 7, h / 7 + 1, h / 2, h - 3, h};
    const int bands = static_cast<int>(edges.size()) - 1;
    ASSERT_TRUE(batch.ListBands(edges.data(), bands));
    const Rect whole{0, 0, canvas.width, h};
    for (int band = bands; band-- > 0;) {
        batch.RenderBand(canvas.AsSurface(), clip != nullptr ? clip : &whole, 1, band);
    }
}

PolygonBatch SmallTriangles(int count, const Pen& pen, std::uint32_t seed) {
    Scene scene{320, 240, {}, {}};
    Random random(seed);
    AddTriangles(scene, random, count, 40, -20, -20, 340, 260, pen, Brush{kGreen, true});
    PolygonBatch batch;
    for (const Shape& s : scene.shapes) {
        batch.Add(s.points.data(), 3, s.pen, s.brush);
    }
    return batch;
}

TEST(PolygonBatch, ThreadsDrawExactlyWhatOneThreadDraws) {
    for (const Pen& pen : {Pen{3, kRed, true}, Pen{1, kRed, true}, Pen{11, kRed, true}}) {
        const PolygonBatch batch = SmallTriangles(400, pen, 5);
        Canvas single(320, 240);
        Surface s1 = single.AsSurface();
        RenderWhole(batch, s1, 1);
        for (int threads : {2, 3, 7, 64, 1000}) {
            SCOPED_TRACE(testing::Message() << "pen " << pen.width << ", threads " << threads);
            Canvas many(320, 240);
            Surface s2 = many.AsSurface();
            RenderWhole(batch, s2, threads);
            EXPECT_EQ(single.pixels, many.pixels);
        }
    }
}

TEST(PolygonBatch, WritesOnlyInsideTheClipAndTheRowsOfTheSurface) {
    const PolygonBatch batch = SmallTriangles(300, Pen{3, kRed, true}, 9);
    const std::vector<Rect> clip = {{10, 10, 120, 100}, {80, 60, 300, 220}, {-50, 230, 400, 400}};
    auto inside = [&](int x, int y) {
        for (const Rect& r : clip) {
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
                return true;
            }
        }
        return false;
    };
    Canvas whole(320, 240, 333);  // rows padded past the width
    Surface all = whole.AsSurface();
    RenderWhole(batch, all, 1);
    for (int threads : {1, 4}) {
        Canvas clipped(320, 240, 333);
        Surface s = clipped.AsSurface();
        batch.Render(s, clip.data(), static_cast<int>(clip.size()), threads);
        long long drawn = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 333; ++x) {
                const bool writable = x < 320 && inside(x, y);
                const std::uint32_t expected = writable ? whole.At(x, y) : kUntouched;
                ASSERT_EQ(clipped.At(x, y), expected)
                    << "at (" << x << ", " << y << "), threads " << threads;
                drawn += writable && expected != kUntouched;
            }
        }
        EXPECT_GT(drawn, 10000);
    }
}

TEST(PolygonBatch, NoClipRectanglesWriteNothing) {
    const PolygonBatch batch = SmallTriangles(50, Pen{3, kRed, true}, 3);
    Canvas canvas(320, 240);
    Surface s = canvas.AsSurface();
    const Rect empty{50, 50, 50, 90};
    batch.Render(s, &empty, 0, 1);
    batch.Render(s, &empty, 1, 1);
    EXPECT_EQ(canvas.pixels, std::vector<std::uint32_t>(canvas.pixels.size(), kUntouched));
}

TEST(PolygonBatch, RefusesFewerThanTwoPoints) {
    PolygonBatch batch;
    const Point one[] = {{5, 5}};
    const Pen pen{3, kRed, true};
    const Brush brush{kGreen, true};
    EXPECT_FALSE(batch.Add(nullptr, 3, pen, brush));
    EXPECT_FALSE(batch.Add(one, 1, pen, brush));
    EXPECT_FALSE(batch.Add(one, 0, pen, brush));
    EXPECT_FALSE(batch.Add(one, -4, pen, brush));
    EXPECT_EQ(batch.Size(), 0u);
    const Point two[] = {{5, 5}, {40, 9}};
    EXPECT_TRUE(batch.Add(two, 2, pen, brush));
    EXPECT_EQ(batch.Size(), 1u);
    batch.Clear();
    EXPECT_EQ(batch.Size(), 0u);
}

// Triangles of one style are kept together and drawn in runs; other polygons, style changes and
// triangles added the quick way (AddTriangle) come between them. However the batch groups them,
// it draws exactly what drawing each polygon on its own, one after another, draws.
TEST(PolygonBatch, DrawsWhatItsPolygonsDrawnOneByOneInOrderDraw) {
    const Pen pens[] = {{3, kRed, true}, {1, kWhite, true}, {6, 0xFF0000FFu, true}};
    const Brush brushes[] = {{kGreen, true}, {0xFF808000u, true}};
    // Each polygon: how many corners (3 added by AddTriangle when quick is set), its style.
    struct Step {
        int corners;
        bool quick;
        int pen;
        int brush;
    };
    const Step steps[] = {
        {3, false, 0, 0}, {3, true, 0, 0}, {3, true, 0, 0},  {4, false, 0, 0}, {3, true, 0, 0},
        {3, false, 1, 0}, {3, true, 1, 0}, {5, false, 1, 1}, {3, true, 1, 1},  {3, false, 2, 1},
        {2, false, 2, 1}, {3, true, 2, 1}, {3, false, 0, 0}, {3, true, 0, 0},  {6, false, 0, 0},
    };
    // Taller than 512 rows, the writer's marks of full rows take more than one word.
    for (const int height : {240, 1100}) {
        Random random(77);
        std::vector<std::vector<Point>> shapes;
        for (int round = 0; round < 20; ++round) {
            for (const Step& step : steps) {
                const int x = random.Between(-20, 220);
                const int y = random.Between(-20, height - 100);
                std::vector<Point> corners;
                for (int k = 0; k < step.corners; ++k)
                    corners.push_back({x + random.Between(0, 120), y + random.Between(0, 120)});
                shapes.push_back(corners);
            }
        }
        Canvas together(320, height);
        Canvas oneByOne(320, height);
        PolygonBatch batch;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const Step& step = steps[i % std::size(steps)];
            const Pen& pen = pens[step.pen];
            const Brush& brush = brushes[step.brush];
            ASSERT_TRUE(step.quick ? batch.AddTriangle(shapes[i].data())
                                   : batch.Add(shapes[i].data(), step.corners, pen, brush));
            PolygonBatch single;
            ASSERT_TRUE(single.Add(shapes[i].data(), step.corners, pen, brush));
            RenderWhole(single, oneByOne.AsSurface(), 1);
        }
        // Last, over the upper part: what reaches below it must still be drawn there.
        const int edge = height / 2 + 20;
        const Point cover[] = {{-10, -10}, {400, -10}, {400, edge}, {-10, edge}};
        ASSERT_TRUE(batch.Add(cover, 4, pens[0], brushes[1]));
        PolygonBatch single;
        ASSERT_TRUE(single.Add(cover, 4, pens[0], brushes[1]));
        RenderWhole(single, oneByOne.AsSurface(), 1);

        EXPECT_EQ(batch.Size(), shapes.size() + 1);
        RenderWhole(batch, together.AsSurface(), 1);
        EXPECT_EQ(together.pixels, oneByOne.pixels) << height << " rows, one band";
        Canvas banded(320, height);
        RenderWhole(batch, banded.AsSurface(), 3);
        EXPECT_EQ(banded.pixels, oneByOne.pixels) << height << " rows, three bands";
        Canvas listed(320, height);
        RenderListed(batch, listed);
        EXPECT_EQ(listed.pixels, oneByOne.pixels) << height << " rows, listed bands";
    }
}

// In a crowd, a triangle is passed over once every pixel near it is taken by those drawn over
// it. Triangles on the crowd's edge, many sharing the same extreme column or row, long slivers
// through it and corners far outside it put that nearness to the test for every kind of pen:
// whatever is passed over, the batch draws what drawing each triangle on its own draws.
TEST(PolygonBatch, TrianglesPassedOverInACrowdHideNoPixel) {
    Random random(31);
    std::vector<Point> corners;
    for (int i = 0; i < 2500; ++i) {
        // Half the triangles start on the crowd's left or top edge, where their outlines meet.
        const int x = i % 4 == 0 ? 20 : random.Between(20, 80);
        const int y = i % 4 == 1 ? 15 : random.Between(15, 60);
        corners.push_back({x, y});
        corners.push_back({x + 1 + random.Between(0, 14), y + random.Between(0, 5)});
        corners.push_back({x + random.Between(0, 5), y + 1 + random.Between(0, 14)});
        if (i % 100 == 50) {
            // A sliver from far above to far below, and one from far outside the range stepped
            // in fixed point.
            const bool far = i % 200 == 50;
            const int reach = far ? 40000 : 9000;
            corners.insert(corners.end(), {{x, y - reach}, {x + 3, y + reach}, {x + 1, y}});
        }
    }
    const Pen pens[] = {{0, 0, false},     {1, kRed, true}, {2, kRed, true},
                        {3, kWhite, true}, {5, kRed, true}, {12, kWhite, true}};
    for (const Pen& pen : pens) {
        SCOPED_TRACE(testing::Message() << "pen " << (pen.visible ? pen.width : -1));
        const Brush brush{kGreen, true};
        PolygonBatch batch;
        Canvas oneByOne(120, 90);
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            ASSERT_TRUE(batch.Add(&corners[i], 3, pen, brush));
            PolygonBatch single;
            ASSERT_TRUE(single.Add(&corners[i], 3, pen, brush));
            RenderWhole(single, oneByOne.AsSurface(), 1);
        }
        for (const int bands : {1, 4}) {
            Canvas together(120, 90);
            RenderWhole(batch, together.AsSurface(), bands);
            EXPECT_EQ(together.pixels, oneByOne.pixels) << bands << " bands";
        }
        Canvas listed(120, 90);
        RenderListed(batch, listed);
        EXPECT_EQ(listed.pixels, oneByOne.pixels) << "listed bands";
    }
}

// Once a dense crowd has covered a rectangle, the triangles drawn under it are passed over
// when they lie within the part found solid. Those just outside, in the crowd's half-covered
// edge, still show wherever the crowd leaves them room, in one band, in several and in
// listed bands alike, and also where the clip ends just beyond the solid part.
TEST(PolygonBatch, TrianglesAtTheEdgeOfASolidCrowdShowWhereItLeavesRoom) {
    const int width = 200;
    const int height = 120;
    // The crowd's rectangle, off the marks' cells and groups of rows on every side.
    const int left = 41, top = 27, right = 157, bottom = 93;
    Random random(5);
    std::vector<Point> corners;
    auto triangle = [&](int x, int y, int size) {
        corners.push_back({x, y});
        corners.push_back({x + 1 + random.Between(0, size), y + random.Between(0, 3)});
        corners.push_back({x + random.Between(0, 3), y + 1 + random.Between(0, size)});
    };
    // First, so drawn under the crowd: small triangles across its edge, inside and out.
    for (int i = 0; i < 800; ++i) {
        const int side = i % 4;
        const int along = side < 2 ? random.Between(left - 10, right + 10)
                                   : random.Between(top - 10, bottom + 10);
        const int across = random.Between(-12, 12);
        if (side == 0) triangle(along, top + across, 6);
        if (side == 1) triangle(along, bottom + across, 6);
        if (side == 2) triangle(left + across, along, 6);
        if (side == 3) triangle(right + across, along, 6);
    }
    const std::size_t edgeShapes = corners.size() / 3;
    // Then the crowd: enough that it is solid long before the triangles under it are reached.
    for (int i = 0; i < 30000; ++i) {
        triangle(random.Between(left, right - 12), random.Between(top, bottom - 12), 10);
    }
    const Pen pen{3, kWhite, true};
    PolygonBatch batch;
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        // The edge in red, the crowd in green.
        const Brush brush{i / 3 < edgeShapes ? kRed : kGreen, true};
        ASSERT_TRUE(batch.Add(&corners[i], 3, pen, brush));
    }
    // The whole canvas, and a clip whose every edge lies a little beyond the crowd's solid
    // part, so that the triangles between the two are the clip's to draw.
    const Rect clips[] = {{0, 0, width, height}, {35, 20, 160, 100}};
    for (const Rect& clip : clips) {
        SCOPED_TRACE(testing::Message() << "clip right " << clip.right);
        Canvas oneByOne(width, height);
        for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
            const Brush brush{i / 3 < edgeShapes ? kRed : kGreen, true};
            PolygonBatch single;
            ASSERT_TRUE(single.Add(&corners[i], 3, pen, brush));
            single.Render(oneByOne.AsSurface(), &clip, 1, 1);
        }
        long long red = 0;
        for (const std::uint32_t pixel : oneByOne.pixels) red += pixel == kRed;
        ASSERT_GT(red, 0);
        for (const int bands : {1, 3}) {
            Canvas together(width, height);
            batch.Render(together.AsSurface(), &clip, 1, bands);
            EXPECT_EQ(together.pixels, oneByOne.pixels) << bands << " bands";
        }
        Canvas listed(width, height);
        RenderListed(batch, listed, &clip);
        EXPECT_EQ(listed.pixels, oneByOne.pixels) << "listed bands";
    }
}

// A paint may be split: its earlier polygons drawn into a layer of their own, in bands, while
// the later ones are drawn into the picture, and the layer then laid under them. That gives
// what drawing them all at once gives, inside the clip, and leaves the rest untouched.
TEST(PolygonBatch, AnEarlierPartDrawnApartAndLaidUnderDrawsWhatTheWholeDraws) {
    const int width = 320;
    const int height = 240;
    Scene scene{width, height, {}, {}};
    Random random(12);
    AddTriangles(scene, random, 3000, 30, -10, -10, 330, 250, Pen{3, kWhite, true},
                 Brush{kGreen, true});
    const std::vector<Rect> clip = {{10, 10, 200, 150}, {120, 100, 310, 230}};
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{1}, std::size_t{1700}, scene.shapes.size()}) {
        SCOPED_TRACE(testing::Message() << "cut after " << cut);
        PolygonBatch whole;
        PolygonBatch earlier;
        PolygonBatch later;
        for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
            const Shape& shape = scene.shapes[i];
            whole.Add(shape.points.data(), 3, shape.pen, shape.brush);
            (i < cut ? earlier : later).Add(shape.points.data(), 3, shape.pen, shape.brush);
        }
        Canvas expected(width, height);
        whole.Render(expected.AsSurface(), clip.data(), static_cast<int>(clip.size()), 1);

        raster::Layer layer;
        layer.Reset(width, height);
        const std::vector<int> edges = {0, 37, 38, 160, height};
        const int bands = static_cast<int>(edges.size()) - 1;
        if (earlier.Size() > 0) {
            ASSERT_TRUE(earlier.ListBands(edges.data(), bands));
            for (int band = 0; band < bands; ++band) {
                earlier.RenderBand(layer.AsSurface(), clip.data(), static_cast<int>(clip.size()),
                                   band, &layer.Drawn());
            }
        }
        Canvas picture(width, height);
        raster::Coverage over;
        over.Reset(width, height);
        later.Render(picture.AsSurface(), clip.data(), static_cast<int>(clip.size()), 1, &over);
        raster::LayUnder(layer, &over, clip.data(), static_cast<int>(clip.size()),
                         picture.AsSurface());
        EXPECT_EQ(picture.pixels, expected.pixels);
        // Laid first, with nothing over it, and the later part drawn over it: the same.
        Canvas layerFirst(width, height);
        raster::LayUnder(layer, nullptr, clip.data(), static_cast<int>(clip.size()),
                         layerFirst.AsSurface());
        later.Render(layerFirst.AsSurface(), clip.data(), static_cast<int>(clip.size()), 1);
        EXPECT_EQ(layerFirst.pixels, expected.pixels);
    }
}

TEST(PolygonBatch, PolygonsAddedAfterTheListingAreDrawnToo) {
    PolygonBatch batch = SmallTriangles(300, Pen{3, kRed, true}, 4);
    Canvas listed(320, 240);
    const std::vector<int> edges = {0, 100, 240};
    ASSERT_TRUE(batch.ListBands(edges.data(), 2));
    const Point late[] = {{20, 20}, {300, 60}, {150, 230}};
    ASSERT_TRUE(batch.Add(late, 3, Pen{5, kWhite, true}, Brush{kGreen, true}));
    const Rect whole{0, 0, 320, 240};
    for (int band = 0; band < 2; ++band) batch.RenderBand(listed.AsSurface(), &whole, 1, band);
    Canvas all(320, 240);
    RenderWhole(batch, all.AsSurface(), 1);
    EXPECT_EQ(listed.pixels, all.pixels);
}

TEST(PolygonBatch, AddTriangleNeedsAPolygonBeforeIt) {
    PolygonBatch batch;
    const Point triangle[] = {{5, 5}, {40, 9}, {20, 30}};
    EXPECT_FALSE(batch.AddTriangle(triangle));
    EXPECT_EQ(batch.Size(), 0u);
}

// A triangle is drawn by its own fast path; the same triangle with a corner repeated goes the
// general way. Both must give the same pixels.
TEST(PolygonBatch, RepeatingACornerChangesNothing) {
    Random random(21);
    for (int width : {0, 3, 8}) {
        for (int i = 0; i < 40; ++i) {
            const Point a{random.Between(0, 80), random.Between(0, 60)};
            const Point b{random.Between(0, 80), random.Between(0, 60)};
            const Point c{random.Between(0, 80), random.Between(0, 60)};
            const Point triangle[] = {a, b, c};
            const Point repeated[] = {a, b, c, c};
            const Pen pen{width, kRed, true};
            const Brush brush{kGreen, true};
            PolygonBatch one;
            one.Add(triangle, 3, pen, brush);
            PolygonBatch other;
            other.Add(repeated, 4, pen, brush);
            Canvas x(80, 60);
            Canvas y(80, 60);
            Surface sx = x.AsSurface();
            Surface sy = y.AsSurface();
            RenderWhole(one, sx, 1);
            RenderWhole(other, sy, 1);
            if (width <= 1) {
                // One-pixel outlines depend on the order of the edges; the inside must not.
                for (std::size_t p = 0; p < x.pixels.size(); ++p) {
                    ASSERT_EQ(x.pixels[p] == kGreen, y.pixels[p] == kGreen) << "pixel " << p;
                }
            } else {
                ASSERT_EQ(x.pixels, y.pixels) << "width " << width << ", triangle " << i;
            }
        }
    }
}

// Corners far outside the surface, up to the ends of the 32-bit range, must draw what the
// same edges show inside it: each case pairs such a polygon with one along the same lines
// that QPainter can draw.
TEST(PolygonBatch, FarCornersDrawTheirVisiblePart) {
    struct Case {
        const char* name;
        std::vector<Point> far;
        std::vector<Point> near;
    };
    const int kMin = INT_MIN;
    const int kMax = INT_MAX;
    const std::vector<Case> cases = {
        {"covers everything",
         {{kMin, kMin}, {kMax, kMin}, {0, kMax}},
         {{-3000, -3000}, {3000, -3000}, {0, 3000}}},
        {"diagonal edge to the corner of the range",
         {{100, 100}, {kMax, kMax}, {100, kMax}},
         {{100, 100}, {5000, 5000}, {100, 5000}}},
        {"sliver between the ends of the range",
         {{kMin, kMin}, {kMax, kMax}, {kMin, kMin}},
         {{-2000, -2000}, {2000, 2000}, {-2000, -2000}}},
        {"huge flat triangle across the top",
         {{kMin, 50}, {kMax, 50}, {0, kMin}},
         {{-5000, 50}, {5000, 50}, {0, -5000}}},
    };
    for (const Case& c : cases) {
        // Without an outline the inside's own edges show.
        for (const Pen& pen : {Pen{0, 0, false}, Pen{1, kRed, true}, Pen{3, kRed, true}}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << ", pen " << (pen.visible ? pen.width : -1));
            const Brush brush{kGreen, true};
            Scene far{200, 150, {{c.far, pen, brush}}, {}};
            Scene near{200, 150, {{c.near, pen, brush}}, {}};
            const Difference d = Compare(DrawWithQPainter(near), DrawWithRasterizer(far, 2));
            EXPECT_LE(d.differing * 1000, 200 * 150);
            EXPECT_EQ(d.farFromReference, 0) << "first at " << d.firstFar;
        }
    }
}

TEST(PolygonBatch, WidePensAtExtremeCornersStayInBounds) {
    // Nothing to compare against: the point is that huge pens and coordinates neither crash,
    // overflow (the sanitizers watch) nor write outside the surface.
    const int kMin = INT_MIN;
    const int kMax = INT_MAX;
    const Point corners[] = {{kMin, kMax}, {kMax, kMin}, {kMax, kMax}, {kMin, kMin}, {7, 7}};
    PolygonBatch batch;
    for (int width : {2, 1000, INT_MAX}) {
        batch.Add(corners, 5, Pen{width, kRed, true}, Brush{kGreen, true});
    }
    Canvas canvas(64, 48, 70);
    Surface s = canvas.AsSurface();
    RenderWhole(batch, s, 3);
    for (int y = 0; y < 48; ++y) {
        for (int x = 64; x < 70; ++x) {
            ASSERT_EQ(canvas.At(x, y), kUntouched);
        }
    }
    // The widest pen covers the whole surface.
    EXPECT_EQ(canvas.At(0, 0), kRed);
    EXPECT_EQ(canvas.At(63, 47), kRed);
}

// In a child whose memory runs out while the batch grows: Add says no instead of throwing, the
// batch keeps every polygon it took, draws them, and takes new ones once drawn and cleared.
[[noreturn]] void FillBatchUntilMemoryRunsOut() {
    const Point corners[3] = {{10, 10}, {30, 12}, {15, 28}};
    const Pen pen{1, 0xFFFFFFFFu, true};
    const Brush brush{kGreen, true};
    PolygonBatch batch;
    Canvas canvas(40, 40);
    if (!scarce_memory::LeaveOnly(std::size_t{48} << 20)) {
        std::_Exit(2);
    }
    std::size_t taken = 0;
    while (batch.Add(corners, 3, pen, brush)) {
        ++taken;
    }
    if (taken == 0 || batch.Size() != taken) {
        std::_Exit(3);
    }
    RenderWhole(batch, canvas.AsSurface(), 1);
    batch.Clear();
    const bool takesMore = batch.Add(corners, 3, pen, brush);
    scarce_memory::Lift();
    std::_Exit(canvas.At(18, 16) == kGreen && takesMore ? 0 : 4);
}

TEST(PolygonBatch, WhenMemoryRunsOutAddSaysNoAndTheBatchDrawsWhatItHas) {
    if (!scarce_memory::kLimitsApply) {
        GTEST_SKIP() << scarce_memory::kNoLimitsReason;
    }
    EXPECT_EXIT(FillBatchUntilMemoryRunsOut(), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rastertest
