// A paint's drawing into a window's backing image through QPainter: antialiasing off, clipped
// to the painted area, wide pens with round caps and joins, odd-even fill.
#pragma once

#include "platform/core/window_backend.h"

#include <QImage>
#include <QPainter>

namespace platform {

class QPainterSurface : public PaintSurface {
public:
    QPainterSurface(QImage& image, const Region& clip);

    void Fill(COLORREF color) override;
    void Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) override;

private:
    QPainter painter_;
    QRegion clip_;
};

QColor ToQColor(COLORREF color);
QRegion ToQRegion(const Region& region);

}  // namespace platform
