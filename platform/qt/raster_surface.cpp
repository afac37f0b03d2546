#include "platform/qt/raster_surface.h"

#include "platform/qt/layer_pace.h"
#include "platform/qt/qpainter_surface.h"
#include "platform/qt/rect_conversion.h"
#include "platform/qt/top_level_widget.h"

#include "parallel/worker_pool.h"
#include "platform/raster/layer.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

raster::Rect ToRasterRect(const RECT& r) { return raster::Rect{r.left, r.top, r.right, r.bottom}; }

// The storage of the last paint's two batches, empty, for the next paint: a repaint then
// writes into pages it already has instead of faulting them in afresh (24 MB for a million
// triangles, which cost as much as recording them). A paint has both batches at once whenever
// one is drawn while the other is recorded. Paints run on the window system's thread alone.
raster::PolygonBatch& SpareBatch(int which) {
    static raster::PolygonBatch spares[2];
    return spares[which];
}

// The layer's storage, kept for the next paint for the same reason. One paint at a time has
// it: a paint begun inside another's (a window updated from a paint handler) is not split.
raster::Layer& SpareLayer() {
    static raster::Layer spare;
    return spare;
}
bool& LayerTaken() {
    static bool taken = false;
    return taken;
}

// What the last paint drew: a repaint of a picture is much like the paint before it.
struct PaintSize {
    int width = 0;
    int height = 0;
    std::size_t polygons = 0;
};
PaintSize& LastPaint() {
    static PaintSize last;
    return last;
}

// How the split paints so far went.
LayerPace& Pace() {
    static LayerPace pace;
    return pace;
}

// The image's pixels as the rasterizer writes them; an RGB32 image.
raster::Surface SurfaceOf(QImage& image) {
    return raster::Surface{reinterpret_cast<std::uint32_t*>(image.bits()), image.width(),
                           image.height(), image.bytesPerLine() / 4};
}

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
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

// A paint of fewer polygons is not worth the layer and laying it.
constexpr std::size_t kLayerLeast = std::size_t{1} << 16;

}  // namespace

int RasterThreads() { return parallel::SharedWorkerPool().Threads(); }

std::uint32_t ToPixel(COLORREF color) {
    return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

RasterSurface::RasterSurface(ClientArea& client, const Region& clip)
    : client_(&client), clip_(clip) {
    rects_.reserve(clip_.Rects().size());
    for (const RECT& r : clip_.Rects()) rects_.push_back(ToRasterRect(r));
    std::swap(batch_, SpareBatch(0));
    std::swap(rendering_, SpareBatch(1));
    client.pending_.push_back(this);
    PlanLayer();
}

void RasterSurface::PlanLayer() {
    const QImage* image = Target();
    const int threads = RasterThreads();
    const PaintSize& last = LastPaint();
    if (image == nullptr || threads < 2 || LayerTaken() || last.width != image->width() ||
        last.height != image->height() || last.polygons < kLayerLeast ||
        last.polygons > kBatchLimit) {
        return;
    }
    const double share = Pace().Share(threads);
    layerCut_ = std::max<std::size_t>(
        1, static_cast<std::size_t>(share * static_cast<double>(last.polygons)));
    cut_ = layerCut_;
}

RasterSurface::~RasterSurface() {
    Flush();
    if (const QImage* image = Target()) LastPaint() = {image->width(), image->height(), recorded_};
    // The batch that drew last, which has the most pages in, records first next time: a paint
    // of one batch then never touches the other's storage.
    const bool renderedMore = rendering_.Capacity() >= batch_.Capacity();
    std::swap(renderedMore ? rendering_ : batch_, SpareBatch(0));
    std::swap(renderedMore ? batch_ : rendering_, SpareBatch(1));
    if (client_) {
        auto& pending = client_->pending_;
        pending.erase(std::remove(pending.begin(), pending.end(), this), pending.end());
    }
}

QImage* RasterSurface::Target() const { return client_ ? &client_->image_ : nullptr; }

QPainterSurface& RasterSurface::Fallback() {
    DrawBatch(true);
    FinishRendering();
    if (!fallback_) fallback_ = std::make_unique<QPainterSurface>(*Target(), clip_);
    return *fallback_;
}

void RasterSurface::Fill(COLORREF color) {
    QImage* image = Target();
    if (!image) return;
    if (image->format() != QImage::Format_RGB32) {
        Fallback().Fill(color);
        return;
    }
    Flush();
    const std::uint32_t pixel = ToPixel(color);
    const QRect bounds = image->rect();
    for (const RECT& r : clip_.Rects()) {
        const QRect area = ToQRect(r) & bounds;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(image->scanLine(y));
            std::fill(row + area.left(), row + area.right() + 1, pixel);
        }
    }
}

void RasterSurface::Polygon(const POINT* points, int count, const PenStyle& pen, COLORREF brush) {
    // Most calls of a paint are triangles in the style of the one before; they go straight to
    // the batch, whose image was found fit for the rasterizer when the batch began.
    if (count == 3 && recording_ && pen.width == lastPen_.width && pen.color == lastPen_.color &&
        brush == lastBrush_) {
        const raster::Point corners[3] = {{ReadAlone(points[0].x), ReadAlone(points[0].y)},
                                          {ReadAlone(points[1].x), ReadAlone(points[1].y)},
                                          {ReadAlone(points[2].x), ReadAlone(points[2].y)}};
        if (batch_.AddTriangle(corners)) {
            if (batch_.Size() >= cut_) Cut();
            return;
        }
    }
    AddPolygon(points, count, pen, brush);
}

void RasterSurface::AddPolygon(const POINT* points, int count, const PenStyle& pen,
                               COLORREF brush) {
    QImage* image = Target();
    if (!image) return;
    corners_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        corners_[static_cast<std::size_t>(i)] = raster::Point{points[i].x, points[i].y};
    const raster::Pen rasterPen{pen.width, ToPixel(pen.color), true};
    const raster::Brush rasterBrush{ToPixel(brush), true};
    if (image->format() != QImage::Format_RGB32) {
        Fallback().Polygon(points, count, pen, brush);
        return;
    }
    if (batch_.Size() == 0) {
        // Room for a full batch of triangles; pages are only taken as they are written, or
        // brought in ahead of the recording by the pool.
        const bool fresh = batch_.Capacity() < 3 * kBatchLimit;
        batch_.Reserve(3 * kBatchLimit);
        if (fresh) StartFaultingIn();
    }
    bool added = batch_.Add(corners_.data(), count, rasterPen, rasterBrush);
    if (!added && batch_.Size() > 0) {
        DrawBatch();  // out of room for points: the polygon starts the next batch
        added = batch_.Add(corners_.data(), count, rasterPen, rasterBrush);
    }
    if (!added) {
        Fallback().Polygon(points, count, pen, brush);
        return;
    }
    recording_ = true;
    lastPen_ = pen;
    lastBrush_ = brush;
    if (batch_.Size() >= cut_) Cut();
}

void RasterSurface::Cut() {
    if (layerCut_ != 0) {
        StartLayer();
    } else {
        DrawBatch();
    }
}

void RasterSurface::StartLayer() {
    FinishRendering();
    layerCut_ = 0;
    cut_ = kBatchLimit;
    QImage* image = Target();
    if (!image || rects_.empty() || batch_.Size() == 0 || LayerTaken()) return;
    raster::Layer& layer = SpareLayer();
    try {
        layer.Reset(image->width(), image->height());
        MeasureRows(image->height());
    } catch (const std::bad_alloc&) {
        return;  // no layer: the paint is drawn as one
    }
    recorded_ += batch_.Size();
    layered_ = batch_.Size();
    std::swap(batch_, rendering_);
    batch_.Clear();
    layering_ = true;
    LayerTaken() = true;
    layerStart_ = Clock::now();
    // One thread goes on recording; the others draw the layer.
    StartBands(layer.AsSurface(), work_.Split(RasterThreads() - 1), &layer.Drawn());
}

void RasterSurface::FinishLayer() {
    layering_ = false;
    QImage* image = Target();
    const bool fits = image && !rects_.empty() && image->format() == QImage::Format_RGB32;
    const raster::Surface surface = fits ? SurfaceOf(*image) : raster::Surface{nullptr, 0, 0, 0};
    const int clipCount = static_cast<int>(rects_.size());
    recorded_ += batch_.Size();
    // QPainter must not be drawing into the image while the rasterizer writes it.
    if (fits) fallback_.reset();
    // The rest is drawn here, into the image, while the pool draws the layer; the layer then
    // goes under what the rest drew. Without room to mark what the rest drew, the layer goes
    // in first and the rest is drawn over it.
    bool marked = false;
    if (fits) {
        try {
            over_.Reset(surface.width, surface.height);
            marked = true;
        } catch (const std::bad_alloc&) {}
    }
    const Clock::time_point recordEnd = Clock::now();
    if (marked) batch_.Render(surface, rects_.data(), clipCount, 1, &over_);
    const Clock::time_point restEnd = Clock::now();
    FinishRendering();
    if (marked && !bandEnds_.empty()) {
        const Clock::time_point layerEnd = *std::max_element(bandEnds_.begin(), bandEnds_.end());
        Pace().Note(recorded_, layered_, SecondsBetween(paintStart_, recordEnd),
                    SecondsBetween(layerStart_, layerEnd), SecondsBetween(recordEnd, restEnd));
    }
    if (fits) {
        raster::LayUnder(SpareLayer(), marked ? &over_ : nullptr, rects_.data(), clipCount,
                         surface);
        if (!marked) batch_.Render(surface, rects_.data(), clipCount, 1);
    }
    batch_.Clear();
    LayerTaken() = false;
}

void RasterSurface::Flush() {
    DrawBatch(true);
    FinishRendering();
    fallback_.reset();
}

void RasterSurface::StartFaultingIn() {
    // Only before any drawing of this paint is handed out: the pool is idle then, while
    // otherwise the tasks would run here.
    if (layering_ || rendering_.Size() != 0 || RasterThreads() < 2) return;
    // Parts of about 2 MB.
    constexpr int kParts = static_cast<int>(3 * kBatchLimit * sizeof(raster::Point) >> 21);
    faultingEnds_.store(false, std::memory_order_relaxed);
    // The room as it is now: should the batch outgrow it, bringing in the old place is
    // harmless.
    faultIn_ = [this, room = batch_.PointRoom()](int part) {
        if (!faultingEnds_.load(std::memory_order_relaxed)) {
            platform::GrowableBuffer<raster::Point>::FaultIn(room, static_cast<std::size_t>(part),
                                                             kParts);
        }
    };
    parallel::SharedWorkerPool().Start(kParts, faultIn_);
}

void RasterSurface::FinishRendering() {
    // A small paint that ends early does not wait for room it never needed.
    faultingEnds_.store(true, std::memory_order_relaxed);
    parallel::SharedWorkerPool().Finish();
    rendering_.Clear();
}

void RasterSurface::DrawBatch(bool ending) {
    recording_ = false;
    if (layering_) {
        FinishLayer();
        return;
    }
    if (batch_.Size() == 0) return;
    recorded_ += batch_.Size();
    // A batch covers the one before it, so that one must be in the image first.
    FinishRendering();
    QImage* image = Target();
    if (image && !rects_.empty()) {
        // QPainter must not be drawing into the image while the rasterizer writes it.
        fallback_.reset();
        const raster::Surface surface = SurfaceOf(*image);
        // Drawing needs a little memory of its own; without it the batch is passed over, and
        // the paint shows less.
        try {
            MeasureRows(image->height());
            std::swap(batch_, rendering_);
            // A band for each worker while this thread goes on recording the next batch; when
            // the paint ends, one for this thread too.
            const int threads = RasterThreads();
            StartBands(surface, work_.Split(ending ? threads : std::max(threads - 1, 1)));
        } catch (const std::bad_alloc&) {}
    }
    batch_.Clear();
}

void RasterSurface::MeasureRows(int height) {
    work_.Reset(height);
    // A sample of the batch shares the rows out as well as the whole would, and costs next to
    // nothing beside drawing it.
    constexpr std::size_t kSample = std::size_t{1} << 12;
    batch_.VisitEvery(batch_.Size() / kSample + 1,
                      [this](const raster::Point* points, int count, const raster::Pen& pen) {
                          int top = points[0].y;
                          int bottom = points[0].y;
                          for (int i = 1; i < count; ++i) {
                              top = std::min(top, points[i].y);
                              bottom = std::max(bottom, points[i].y);
                          }
                          // Half the pen's width and a pixel for rounding, kept clear of overflow.
                          const int reach = std::min(pen.width, 1 << 20) / 2 + 1;
                          work_.Add(top > INT32_MIN + reach ? top - reach : INT32_MIN,
                                    bottom < INT32_MAX - reach ? bottom + reach : INT32_MAX);
                      });
}

void RasterSurface::StartBands(const raster::Surface& surface, const std::vector<int>& edges,
                               raster::Coverage* drawn) {
    // The batch is read by the pool's threads from here on.
    raster::PolygonBatch::PublishPoints();
    const int bands = static_cast<int>(edges.size()) - 1;
    // Each band is given the polygons that reach it; without the lists, the batch is drawn
    // whole, as one band.
    const bool listed = bands > 1 && rendering_.ListBands(edges.data(), bands);
    const int tasks = listed ? bands : 1;
    try {
        bandEnds_.assign(static_cast<std::size_t>(tasks), Clock::now());
    } catch (const std::bad_alloc&) {
        bandEnds_.clear();
    }
    // A band whose drawing runs out of memory stays as it was; nothing leaves a worker.
    drawBand_ = [this, surface, listed, drawn](int band) noexcept {
        try {
            const int clipCount = static_cast<int>(rects_.size());
            if (listed) {
                rendering_.RenderBand(surface, rects_.data(), clipCount, band, drawn);
            } else {
                rendering_.Render(surface, rects_.data(), clipCount, 1, drawn);
            }
        } catch (const std::bad_alloc&) {}
        const auto b = static_cast<std::size_t>(band);
        if (b < bandEnds_.size()) bandEnds_[b] = Clock::now();
    };
    parallel::SharedWorkerPool().Start(tasks, drawBand_);
}

}  // namespace platform
