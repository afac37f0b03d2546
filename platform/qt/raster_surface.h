// A paint's drawing into a window's backing image through the platform's own rasterizer: the
// adapter between the window system's Polygon and Fill and the Qt-free paint pipeline
// (platform/raster/paint_pipeline.h), which it hands the image's pixels, stride and size.
// Whatever the rasterizer does not take (an image of another format, a polygon it has no room
// for) is drawn with QPainter, once the pipeline has put everything before it into the image.
//
// Shared between threads: only through the pipeline, whose rule its header gives. The window
// system's thread, where every paint runs, alone calls this surface; the client area flushes
// its pending surfaces (Flush) before any other drawing into the image, any reading of it and
// any resize.
#pragma once

#include "platform/core/window_backend.h"
#include "platform/raster/paint_pipeline.h"

#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ClientArea;
class QPainterSurface;

class RasterSurface : public PaintSurface {
public:
    RasterSurface(ClientArea& client, const Region& clip);
    ~RasterSurface() override;
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    void Fill(COLORREF color) override;
    void Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) override;

    // Puts all drawing so far into the image and leaves nothing drawing into it.
    void Flush();

private:
    // The window's image as the pipeline sees it, and QPainter drawing into it.
    class ImageTarget : public raster::PaintTarget {
    public:
        ImageTarget(ClientArea& client, const Region& clip);
        ~ImageTarget() override;
        ImageTarget(const ImageTarget&) = delete;
        ImageTarget& operator=(const ImageTarget&) = delete;
        bool PictureSize(int& width, int& height) const override;
        raster::Surface Pixels() override;
        QImage* Image() const;
        const Region& Clip() const { return clip_; }
        // QPainter on the image, begun when first asked for; ended by Pixels and EndPainter.
        QPainterSurface& Painter();
        void EndPainter();
        ClientArea* Client() const;

    private:
        QPointer<ClientArea> client_;
        Region clip_;
        std::unique_ptr<QPainterSurface> painter_;
    };

    // Any polygon, or a triangle the quick way does not take.
    void AddPolygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush);
    // QPainter, once everything the pipeline holds is in the image.
    QPainterSurface& Fallback();

    ImageTarget target_;  // before the pipeline, which asks it for the image until its end
    raster::PaintPipeline pipeline_;
    std::vector<raster::Point> corners_;  // the polygon being recorded, in the rasterizer's form
    // The pen and brush of the polygon the pipeline took last, while it records.
    PenStyle lastPen_{};
    COLORREF lastBrush_ = 0;
};

// How many threads draw a batch: those of the worker pool.
int RasterThreads();

// COLORREF (0x00BBGGRR) as an opaque pixel of the backing image (0xFFRRGGBB).
std::uint32_t ToPixel(COLORREF color);

}  // namespace platform
