/*
 * Draws fills and polygons straight into a QImage through one QPainter, held from construction to
 * destruction, so the image must outlive the surface.
 */
#include "platform/qt/qpainter_surface.h"

#include "platform/qt/rect_conversion.h"

#include <QPolygon>

namespace platform {

// COLORREF keeps red in the low byte: 0x0000FF becomes QColor(255, 0, 0).
QColor ToQColor(COLORREF color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

QRegion ToQRegion(const Region& region) {
    QRegion out;
    for (const RECT& r : region.Rects()) out += ToQRect(r);
    return out;
}

QPainterSurface::QPainterSurface(QImage& image, const Region& clip)
    : painter_(&image), clip_(ToQRegion(clip)) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setClipRegion(clip_);
}

void QPainterSurface::Fill(COLORREF color) {
    // Fills the clip's rectangles one by one, which covers exactly the painted area.
    for (const QRect& rect : clip_) painter_.fillRect(rect, ToQColor(color));
}

void QPainterSurface::Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) {
    QPolygon polygon(count);
    // Qt closes the outline itself, so the first point need not be repeated.
    for (int i = 0; i < count; ++i) polygon.setPoint(i, points[i].x, points[i].y);
    QPen qpen(ToQColor(pen.color), pen.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter_.setPen(qpen);
    painter_.setBrush(ToQColor(brush));
    painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

}  // namespace platform
