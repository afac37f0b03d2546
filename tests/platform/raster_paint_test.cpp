// A paint through BeginPaint, Polygon and EndPaint, as the viewer paints, against QPainter
// drawing the same polygons into a copy of the image as it was: only the invalid area changes,
// and there the two agree in every pixel. The paint holds more polygons than one batch, so
// order across a batch boundary counts.
#include <windows.h>

#include "platform/qt/qpainter_surface.h"
#include "platform/qt/rect_conversion.h"
#include "platform/qt/raster_surface.h"
#include "platform/qt/top_level_widget.h"
#include "tests/platform/qt_test_support.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace platform::testing {
namespace {

struct Style {
    int penWidth;
    COLORREF pen;
    COLORREF brush;
};

// Colours whose red and blue differ, so that a swapped channel shows.
const Style kStyles[] = {
    {3, RGB(255, 255, 255), RGB(0, 255, 0)},
    {1, RGB(200, 40, 0), RGB(0, 90, 255)},
    {5, RGB(10, 20, 30), RGB(250, 180, 60)},
};

// Beyond one batch, so that order across a batch boundary counts.
constexpr std::size_t kTriangles = raster::PaintPipeline::kBatchLimit + 5000;

struct Shape {
    POINT corners[3];
    int style;
};

// Small triangles piled on each other, then a few large ones after the first batch is full,
// so that every part of the picture depends on the order of drawing.
std::vector<Shape> Shapes(int width, int height) {
    std::vector<Shape> shapes;
    std::uint32_t seed = 99;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    const int count = static_cast<int>(kTriangles);
    for (int i = 0; i < count; ++i) {
        const int box = i > count - 40 ? 260 : 24;
        const int x = next(width + box) - box / 2;
        const int y = next(height + box) - box / 2;
        Shape s{{{x + next(box), y + next(box)},
                 {x + next(box), y + next(box)},
                 {x + next(box), y + next(box)}},
                i % 3};
        shapes.push_back(s);
    }
    return shapes;
}

// Draws the shapes with the style's pen and brush selected, as a WM_PAINT handler does, and
// puts the device context's own pen and brush back.
void DrawWithStyle(HDC dc, const Style& style, const Shape* shapes, std::size_t count) {
    HPEN pen = CreatePen(PS_SOLID, style.penWidth, style.pen);
    HBRUSH brush = CreateSolidBrush(style.brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    for (std::size_t i = 0; i < count; ++i) Polygon(dc, shapes[i].corners, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawWithQPainter(QImage& image, const std::vector<RECT>& rects,
                      const std::vector<Shape>& shapes) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRegion clip;
    for (const RECT& r : rects) clip += ToQRect(r);
    painter.setClipRegion(clip);
    for (const QRect& r : clip) painter.fillRect(r, Qt::white);
    for (const Shape& s : shapes) {
        const Style& style = kStyles[s.style];
        QPolygon polygon(3);
        for (int k = 0; k < 3; ++k) polygon.setPoint(k, s.corners[k].x, s.corners[k].y);
        painter.setPen(
            QPen(ToQColor(style.pen), style.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(ToQColor(style.brush));
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
}

// The triangles drawn by the rasterizer alone, on this thread only, over white.
QImage DrawnByOneThread(QSize size, const Style& style, const Shape* shapes, std::size_t count) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    raster::PolygonBatch batch;
    const raster::Pen pen{style.penWidth, ToPixel(style.pen), true};
    const raster::Brush brush{ToPixel(style.brush), true};
    for (std::size_t i = 0; i < count; ++i) {
        raster::Point corners[3];
        for (int k = 0; k < 3; ++k)
            corners[k] = raster::Point{shapes[i].corners[k].x, shapes[i].corners[k].y};
        batch.Add(corners, 3, pen, brush);
    }
    const raster::Rect whole{0, 0, image.width(), image.height()};
    batch.Render(raster::Surface{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                                 image.height(), image.bytesPerLine() / 4},
                 &whole, 1, 1);
    return image;
}

class RasterPaintTest : public QtPlatformTest {
protected:
    // A new window, shown and painted once, and the client area it paints into.
    ClientArea* PaintedWindow(HWND* hwnd) {
        *hwnd = NewWindow();
        ShowWindow(*hwnd, SW_SHOWDEFAULT);
        UpdateWindow(*hwnd);
        return dynamic_cast<TopLevelWidget*>(WidgetOf(*hwnd))->Client();
    }
};

TEST_F(RasterPaintTest, PaintOfTwoSeparateRectanglesWritesOnlyThereAndMatchesQPainter) {
    std::vector<Shape> shapes;
    bool wholeFirst = true;
    WindowHandler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (wholeFirst) {
            // Something other than the background around the area painted later.
            HBRUSH blue = CreateSolidBrush(RGB(0, 0, 160));
            HGDIOBJ old = SelectObject(dc, blue);
            POINT all[4] = {{-10, -10}, {5000, -10}, {5000, 5000}, {-10, 5000}};
            Polygon(dc, all, 4);
            SelectObject(dc, old);
            DeleteObject(blue);
        } else {
            for (const Shape& s : shapes) DrawWithStyle(dc, kStyles[s.style], &s, 1);
        }
        EndPaint(hwnd, &ps);
        return 0;
    };
    HWND hwnd;
    ClientArea* client = PaintedWindow(&hwnd);
    const QImage before = client->Image().copy();
    ASSERT_EQ(before.pixel(5, 5), qRgb(0, 0, 160));

    const std::vector<RECT> rects = {{40, 30, 300, 250}, {420, 200, 700, 480}};
    for (const RECT& r : rects) InvalidateRect(hwnd, &r, TRUE);
    shapes = Shapes(before.width(), before.height());
    wholeFirst = false;
    UpdateWindow(hwnd);
    const QImage& ours = client->Image();

    QImage reference = before.copy();
    DrawWithQPainter(reference, rects, shapes);

    auto inside = [&rects](int x, int y) {
        for (const RECT& r : rects)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
        return false;
    };
    long long painted = 0, differing = 0, outsideChanged = 0;
    std::string firstDiffering;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb mine = ours.pixel(x, y);
            if (!inside(x, y)) {
                outsideChanged += mine != before.pixel(x, y);
                continue;
            }
            ++painted;
            if (mine != reference.pixel(x, y) && differing++ == 0)
                firstDiffering = std::to_string(x) + ", " + std::to_string(y);
        }
    }
    EXPECT_EQ(outsideChanged, 0);
    EXPECT_EQ(differing, 0) << differing << " of " << painted << " pixels differ, first at ("
                            << firstDiffering << ")";
    // The picture is not trivially the same everywhere: every style shows.
    for (const Style& style : kStyles) {
        const QRgb brush = ToQColor(style.brush).rgb();
        bool seen = false;
        for (int y = 0; y < ours.height() && !seen; ++y)
            for (int x = 0; x < ours.width() && !seen; ++x)
                seen = inside(x, y) && ours.pixel(x, y) == brush;
        EXPECT_TRUE(seen) << std::hex << brush;
    }
}

// The threads of this process, from /proc/self/status.
int ThreadCount() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "Threads:") {
            int threads = 0;
            status >> threads;
            return threads;
        }
    }
    return -1;
}

TEST_F(RasterPaintTest, PaintsShareOnePoolAndDrawWhatOneThreadDraws) {
    constexpr int kPaintTriangles = 100'000;
    const std::vector<Shape> shapes = Shapes(800, 600);
    const Style& style = kStyles[0];
    WindowHandler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawWithStyle(dc, style, shapes.data(), kPaintTriangles);
        EndPaint(hwnd, &ps);
        return 0;
    };
    HWND hwnd;
    ClientArea* client = PaintedWindow(&hwnd);
    const QImage first = client->Image().copy();
    const int threads = ThreadCount();
    ASSERT_GT(threads, 0);
    for (int paint = 0; paint < 100; ++paint) {
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateWindow(hwnd);
        ASSERT_EQ(ThreadCount(), threads) << "after paint " << paint;
    }
    EXPECT_TRUE(client->Image() == first);
    EXPECT_TRUE(DrawnByOneThread(first.size(), style, shapes.data(), kPaintTriangles) == first);
}

// A paint begun inside another's, as when a paint handler updates another window, draws what
// it draws on its own, and so does the paint around it, however each is shared out.
TEST_F(RasterPaintTest, APaintInsideAnotherDrawsWhatOneThreadDraws) {
    constexpr std::size_t kPaintTriangles = 100'000;
    // Past the most of a paint that ever goes into a layer.
    constexpr std::size_t kBeforeInner = kPaintTriangles * 99 / 100;
    const std::vector<Shape> shapes = Shapes(800, 600);
    const Style& style = kStyles[0];
    HWND outer = nullptr;
    HWND inner = nullptr;
    WindowHandler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message != WM_PAINT) return DefWindowProcA(hwnd, message, wParam, lParam);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        const Shape* own = shapes.data() + (hwnd == inner ? kPaintTriangles : 0);
        DrawWithStyle(dc, style, own, kBeforeInner);
        if (hwnd == outer) {
            InvalidateRect(inner, nullptr, TRUE);
            UpdateWindow(inner);
        }
        DrawWithStyle(dc, style, own + kBeforeInner, kPaintTriangles - kBeforeInner);
        EndPaint(hwnd, &ps);
        return 0;
    };
    ClientArea* innerClient = PaintedWindow(&inner);
    ClientArea* outerClient = PaintedWindow(&outer);
    // Paints after the first go by the one before.
    for (int paint = 0; paint < 5; ++paint) {
        InvalidateRect(outer, nullptr, TRUE);
        UpdateWindow(outer);
    }
    const QImage outerImage = outerClient->Image();
    const QImage innerImage = innerClient->Image();
    EXPECT_TRUE(DrawnByOneThread(outerImage.size(), style, shapes.data(), kPaintTriangles) ==
                outerImage);
    EXPECT_TRUE(DrawnByOneThread(innerImage.size(), style, shapes.data() + kPaintTriangles,
                                 kPaintTriangles) == innerImage);
}

}  // namespace
}  // namespace platform::testing
