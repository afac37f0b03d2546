#include "platform/qt/raster_surface.h"

#include "platform/qt/qpainter_surface.h"
#include "platform/qt/top_level_widget.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::vector<raster::Rect> ToRasterRects(const Region& clip) {
    std::vector<raster::Rect> rects;
    rects.reserve(clip.Rects().size());
    for (const RECT& r : clip.Rects())
        rects.push_back(raster::Rect{r.left, r.top, r.right, r.bottom});
    return rects;
}

// One coordinate of a caller's POINT, read on its own. A caller fills its points a coordinate
// at a time, just before the call: a read of several at once could not be served from those
// writes and would wait for them to reach the cache, which made that read half the cost of a
// triangle's Polygon call.
inline std::int32_t ReadAlone(const LONG& coordinate) {
    std::int32_t value = coordinate;
    asm("" : "+r"(value));  // keeps the compiler from merging the reads
    return value;
}

// A caller's POINT as the rasterizer's Point, written with one 8-byte store: the batch reads each
// point whole, and a read can be served from one earlier write only, not from the two halves
// (or the part of a wider write) the compiler would otherwise make of it; waiting on that cost
// more than the rest of a triangle's Polygon call.
inline void TakeCorner(const POINT& from, raster::Point& to) {
    std::uint64_t bits = static_cast<std::uint32_t>(ReadAlone(from.x)) |
                         std::uint64_t{static_cast<std::uint32_t>(ReadAlone(from.y))} << 32;
    asm("" : "+r"(bits));  // keeps the compiler from packing the corners into wider writes
    static_assert(sizeof to == sizeof bits);
    std::memcpy(&to, &bits, sizeof bits);
}

}  // namespace

int RasterThreads() { return raster::PaintPipeline::Threads(); }

std::uint32_t ToPixel(COLORREF color) {
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

RasterSurface::ImageTarget::ImageTarget(ClientArea& client, const Region& clip)
    : client_(&client), clip_(clip) {}

RasterSurface::ImageTarget::~ImageTarget() = default;

ClientArea* RasterSurface::ImageTarget::Client() const { return client_; }

QImage* RasterSurface::ImageTarget::Image() const { return client_ ? &client_->image_ : nullptr; }

bool RasterSurface::ImageTarget::PictureSize(int& width, int& height) const {
    const QImage* image = Image();
    if (image == nullptr) return false;
    width = image->width();
    height = image->height();
    return true;
}

raster::Surface RasterSurface::ImageTarget::Pixels() {
    QImage* image = Image();
    if (image == nullptr || image->format() != QImage::Format_RGB32) {
        return raster::Surface{nullptr, 0, 0, 0};
    }
    // QPainter must not be drawing into the image while the rasterizer writes it.
    painter_.reset();
    return raster::Surface{reinterpret_cast<std::uint32_t*>(image->bits()), image->width(),
                           image->height(), image->bytesPerLine() / 4};
}

QPainterSurface& RasterSurface::ImageTarget::Painter() {
    if (!painter_) painter_ = std::make_unique<QPainterSurface>(*Image(), clip_);
    return *painter_;
}

void RasterSurface::ImageTarget::EndPainter() { painter_.reset(); }

RasterSurface::RasterSurface(ClientArea& client, const Region& clip)
    : target_(client, clip), pipeline_(target_, ToRasterRects(clip)) {
    client.pending_.push_back(this);
}

RasterSurface::~RasterSurface() {
    Flush();
    if (ClientArea* client = target_.Client()) {
        auto& pending = client->pending_;
        pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    }
}

QPainterSurface& RasterSurface::Fallback() {
    pipeline_.Flush();
    return target_.Painter();
}

void RasterSurface::Flush() {
    pipeline_.Flush();
    target_.EndPainter();
}

void RasterSurface::Fill(COLORREF color) {
    QImage* image = target_.Image();
    if (!image) return;
    if (image->format() != QImage::Format_RGB32) {
        Fallback().Fill(color);
        return;
    }
    pipeline_.Fill(ToPixel(color));
}

void RasterSurface::Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) {
    // Most calls of a paint are triangles in the style of the one before; they go straight to
    // the batch, whose image was found fit for the rasterizer when the batch began.
    if (count == 3 && pipeline_.Recording() && pen.width == lastPen_.width &&
        pen.color == lastPen_.color && brush == lastBrush_) {
        raster::Point corners[3];
        TakeCorner(points[0], corners[0]);
        TakeCorner(points[1], corners[1]);
        TakeCorner(points[2], corners[2]);
        if (pipeline_.AddTriangle(corners)) return;
    }
    AddPolygon(points, count, pen, brush);
}

void RasterSurface::AddPolygon(const POINT* points, int count, const PenStyle& pen,
                               COLORREF brush) {
    QImage* image = target_.Image();
    if (!image) return;
    corners_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        corners_[static_cast<std::size_t>(i)] = raster::Point{points[i].x, points[i].y};
    const raster::Pen rasterPen{pen.width, ToPixel(pen.color), true};
    const raster::Brush rasterBrush{ToPixel(brush), true};
    if (image->format() != QImage::Format_RGB32 ||
        !pipeline_.Add(corners_.data(), count, rasterPen, rasterBrush)) {
        Fallback().Polygon(points, count, pen, brush);
        return;
    }
    lastPen_ = pen;
    lastBrush_ = brush;
}

}  // namespace platform
