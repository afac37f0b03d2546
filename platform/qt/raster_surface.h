// A paint's drawing into a window's backing image through the platform's own polygon
// rasterizer. Polygons are recorded in batches of bounded size and each batch is drawn, as if
// in order, by the process's worker pool in bands of rows with nearly equal shares of the work:
// handed out when the batch is full, so that the pool draws it while the next one is recorded,
// and waited for before the next is handed out, when the paint ends, before any other drawing
// and before the image is read or resized. A paint about as large as the one before, which fits
// a batch, is split instead: once most of it is recorded, the pool draws that part into a layer
// of its own while this thread records the rest and draws it into the image; the layer is then
// laid under the rest. Whatever the rasterizer does not take is drawn with QPainter.
//
// Shared between threads: the window system's thread, where every paint runs, records into
// batch_ and alone touches the other members and the statics of raster_surface.cpp, but for
// what StartBands hands the pool: the bands read rendering_ and rects_, and each writes only its
// own rows of the image or the layer and of its coverage, and its own slot of bandEnds_. This
// thread leaves what the bands write alone until FinishRendering, whose wait for the pool is
// where the two meet: while bands draw into the image, any other drawing into it (QPainter's
// too), and any reading or resizing of it, waits there first. While the pool brings in the
// batch's fresh room (faultIn_), this thread writes points into that room: bringing it in
// changes no byte, and faultingEnds_ stops the parts not yet begun.
#pragma once

#include "platform/core/window_backend.h"
#include "platform/raster/row_bands.h"
#include "platform/raster/layer.h"
#include "platform/raster/polygon_batch.h"

#include <QPointer>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class ClientArea;
class QPainterSurface;

class RasterSurface : public PaintSurface {
public:
    // Polygons recorded before a batch is drawn; bounds the memory of a paint of any size, about
    // 25 MB a batch for triangles. Within a batch the polygons that later ones cover cost
    // little, while each batch draws its whole visible part again, so a paint is quicker in
    // few large batches than in many small ones.
    static constexpr std::size_t kBatchLimit = std::size_t{1} << 20;

    RasterSurface(ClientArea& client, const Region& clip);
    ~RasterSurface() override;
    RasterSurface(const RasterSurface&) = delete;
    RasterSurface& operator=(const RasterSurface&) = delete;

    void Fill(COLORREF color) override;
    void Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) override;

    // Puts all drawing so far into the image and leaves nothing drawing into it.
    void Flush();

private:
    // Any polygon, or a triangle the quick way does not take.
    void AddPolygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush);
    // What the batch brings to each row of an image of `height` rows, into work_.
    void MeasureRows(int height);
    // Hands the batch to the worker pool to draw while the next one is recorded, or with a
    // layer under way, finishes the paint's split. `ending` when nothing more is recorded
    // before the batch must be in the image.
    void DrawBatch(bool ending = false);
    // What a full batch, or the planned split, calls for.
    void Cut();
    // Plans the split of a paint like the last one.
    void PlanLayer();
    // Hands the batch to the worker pool to draw into the layer.
    void StartLayer();
    // Draws the rest into the image, waits for the layer and lays it under the rest.
    void FinishLayer();
    // Each band [edges[b], edges[b + 1]) of rows of rendering_ as a task of the worker pool,
    // marking what it draws in `drawn` if given, and noting when it ends in bandEnds_.
    void StartBands(const raster::Surface& surface, const std::vector<int>& edges,
                    raster::Coverage* drawn = nullptr);
    // Room for a batch just taken is brought in by the pool while this thread records into it,
    // when the pool has nothing else of this paint's to do.
    void StartFaultingIn();
    // Waits until the batch handed out is in the image, and ends the faulting in.
    void FinishRendering();
    QImage* Target() const;
    QPainterSurface& Fallback();

    QPointer<ClientArea> client_;
    Region clip_;
    std::vector<raster::Rect> rects_;
    raster::PolygonBatch batch_;      // being recorded
    raster::PolygonBatch rendering_;  // being drawn by the pool
    std::function<void(int)> drawBand_;
    std::vector<raster::Point> corners_;  // the polygon being recorded, in the rasterizer's form
    raster::RowWork work_;                // what the batch brings to each row of the image
    std::size_t cut_ = kBatchLimit;       // Cut when the batch holds this many polygons
    std::size_t layerCut_ = 0;            // where the planned split comes; 0 when none is
    bool layering_ = false;               // rendering_ is being drawn into the layer
    raster::Coverage over_;               // what the rest of a split paint drew
    std::size_t recorded_ = 0;            // the polygons of this paint handed to the rasterizer
    std::size_t layered_ = 0;             // of which the layer holds so many
    // When the paint began, when the layer was handed out and when each band handed out last
    // ended.
    std::chrono::steady_clock::time_point paintStart_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point layerStart_;
    std::vector<std::chrono::steady_clock::time_point> bandEnds_;
    // The batch is under way into an RGB32 image, its last polygon in this pen and brush.
    bool recording_ = false;
    PenStyle lastPen_{};
    COLORREF lastBrush_ = 0;
    std::unique_ptr<QPainterSurface> fallback_;
    // Bringing in fresh room for the batch: the task, and whether the parts not yet begun are
    // left.
    std::function<void(int)> faultIn_;
    std::atomic<bool> faultingEnds_{false};
};

// How many threads draw a batch: those of the worker pool.
int RasterThreads();

// COLORREF (0x00BBGGRR) as an opaque pixel of the backing image (0xFFRRGGBB).
std::uint32_t ToPixel(COLORREF color);

}  // namespace platform
