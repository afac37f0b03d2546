// A paint's drawing into a window's backing image through the platform's own polygon
// rasterizer. Polygons are recorded in batches of bounded size and each batch is drawn, as if
// in order, by a few threads, each over a band of rows with its share of the work: when the
// batch is full, when the paint ends, before any other drawing and before the image is read or
// resized. The bands are drawn by the process's worker pool, one band per thread of it.
// Whatever the rasterizer does not take is drawn with QPainter.
#pragma once

#include "platform/core/window_backend.h"
#include "platform/qt/row_bands.h"
#include "platform/raster/polygon_batch.h"

#include <QPointer>

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class ClientArea;
class QPainterSurface;

class RasterSurface : public PaintSurface {
public:
    // Polygons recorded before a batch is drawn; bounds the memory of a paint of any size, about
    // 9 MB for triangles. Within a batch the polygons that later ones cover cost little, so a
    // paint is quicker in few large batches than in many small ones.
    static constexpr std::size_t kBatchLimit = std::size_t{1} << 18;

    RasterSurface(ClientArea& client, const Region& clip);
    ~RasterSurface() override;
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    void Fill(COLORREF color) override;
    void Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) override;

    // Puts all drawing so far into the image and leaves nothing drawing into it.
    void Flush();

private:
    void DrawBatch();
    // Each band [edges[b], edges[b + 1]) of rows as a task of the worker pool.
    void RenderInBands(const raster::Surface& surface, const std::vector<int>& edges) const;
    QImage* Target() const;
    QPainterSurface& Fallback();

    QPointer<ClientArea> client_;
    Region clip_;
    std::vector<raster::Rect> rects_;
    raster::PolygonBatch batch_;
    std::vector<raster::Point> corners_;  // the polygon being recorded, in the rasterizer's form
    RowWork work_;                        // what the batch brings to each row of the image
    std::unique_ptr<QPainterSurface> fallback_;
};

// How many threads draw a batch: those of the worker pool.
int RasterThreads();

// COLORREF (0x00BBGGRR) as an opaque pixel of the backing image (0xFFRRGGBB).
std::uint32_t ToPixel(COLORREF color);

}  // namespace platform
