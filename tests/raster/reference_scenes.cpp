/*
 * Builds the same scene as two pictures, one painted by QPainter as the reference and one by
 * PolygonBatch, and measures how far they differ. Both start from a white image of the scene's
 * size and draw its shapes in list order, so later shapes cover earlier ones alike. The comparison
 * then separates pixels that merely sit one step off from those whose colour the reference lacks
 * nearby.
 */
#include "tests/raster/reference_scenes.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include "platform/raster/polygon_batch.h"

namespace rastertest {

// The range must be at least as wide and high as the box, since Between needs hi no lower than lo.
// With box 40 and x from -20 to 340, bx runs from -20 to 300 and corners reach at most 340.
void AddTriangles(Scene& scene, Random& random, int count, int box, int x0, int y0, int x1, int y1,
                  const raster::Pen& pen, const raster::Brush& brush) {
    for (int i = 0; i < count; ++i) {
        const int bx = random.Between(x0, x1 - box);
        const int by = random.Between(y0, y1 - box);
        Shape s{{}, pen, brush};
        for (int k = 0; k < 3; ++k) {
            s.points.push_back({bx + random.Between(0, box), by + random.Between(0, box)});
        }
        scene.shapes.push_back(s);
    }
}

QImage DrawWithQPainter(const Scene& scene) {
    QImage image(scene.width, scene.height, QImage::Format_RGB32);
    image.fill(kWhite);
    QPainter painter(&image);
    // Every pixel must be purely pen, brush or background, because Compare matches colours
    // exactly.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!scene.clip.empty()) {
        QRegion region;
        for (const raster::Rect& r : scene.clip) {
            region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        painter.setClipRegion(region);
    }
    for (const Shape& s : scene.shapes) {
        if (s.pen.visible) {
            painter.setPen(QPen(QColor::fromRgb(s.pen.color), s.pen.width, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
        } else {
            // The painter keeps its pen between shapes, so an invisible one has to be switched off
            // explicitly.
            painter.setPen(Qt::NoPen);
        }
        if (s.brush.visible) {
            painter.setBrush(QBrush(QColor::fromRgb(s.brush.color)));
        } else {
            painter.setBrush(Qt::NoBrush);
        }
        QPolygon polygon;
        for (const raster::Point& p : s.points) {
            polygon << QPoint(p.x, p.y);
        }
        painter.drawPolygon(polygon, Qt::OddEvenFill);
    }
    painter.end();
    return image;
}

QImage DrawWithRasterizer(const Scene& scene, int threads) {
    QImage image(scene.width, scene.height, QImage::Format_RGB32);
    image.fill(kWhite);
    raster::PolygonBatch batch;
    for (const Shape& s : scene.shapes) {
        batch.Add(s.points.data(), static_cast<int>(s.points.size()), s.pen, s.brush);
    }
    // The stride counts pixels, not bytes, hence the division by the four bytes of an RGB32 pixel.
    const raster::Surface surface{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                                  image.height(), image.bytesPerLine() / 4};
    // An empty clip list means no clipping here, but Render given zero rectangles draws nothing.
    if (scene.clip.empty()) {
        RenderWhole(batch, surface, threads);
    } else {
        batch.Render(surface, scene.clip.data(), static_cast<int>(scene.clip.size()), threads);
    }
    return image;
}

void RenderWhole(const raster::PolygonBatch& batch, const raster::Surface& surface, int bands) {
    const raster::Rect whole{0, 0, surface.width, surface.height};
    batch.Render(surface, &whole, 1, bands);
}

// Reads both images over the reference's size, so ours must be no smaller.
Difference Compare(const QImage& reference, const QImage& ours) {
    Difference d;
    const int w = reference.width();
    const int h = reference.height();
    auto at = [](const QImage& image, int x, int y) {
        return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t mine = at(ours, x, y);
            if (mine == at(reference, x, y)) {
                continue;
            }
            ++d.differing;
            const int nx[] = {x - 1, x + 1, x, x};
            const int ny[] = {y, y, y - 1, y + 1};
            bool near = false;
            for (int k = 0; k < 4 && !near; ++k) {
                // Only the four direct neighbours count, not diagonals. If the reference row is
                // white, green and ours is green, green, the first pixel differs but is not far.
                near = nx[k] >= 0 && nx[k] < w && ny[k] >= 0 && ny[k] < h &&
                       at(reference, nx[k], ny[k]) == mine;
            }
            if (!near) {
                ++d.farFromReference;
                if (d.firstFar.empty()) {
                    d.firstFar = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        }
    }
    return d;
}

}  // namespace rastertest
