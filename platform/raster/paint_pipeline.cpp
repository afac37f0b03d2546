#include "platform/raster/paint_pipeline.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "parallel/worker_pool.h"

namespace raster {

namespace {

using Clock = BandTasks::Clock;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// A paint of fewer polygons is not worth the layer and laying it.
constexpr std::size_t kLayerLeast = std::size_t{1} << 16;

}  // namespace

PaintCarryOver& ProcessCarryOver() {
    // Paints run on the window system's thread alone.
    static PaintCarryOver carried;
    return carried;
}

int PaintPipeline::Threads() { return parallel::SharedWorkerPool().Threads(); }

PaintPipeline::PaintPipeline(PaintTarget& target, std::vector<Rect> clip, PaintCarryOver& carried)
    : target_(target), carried_(carried), clip_(std::move(clip)) {
    std::swap(batch_, carried_.batches[0]);
    std::swap(rendering_, carried_.batches[1]);
    PlanLayer();
}

PaintPipeline::~PaintPipeline() {
    Flush();
    int width = 0;
    int height = 0;
    if (target_.PictureSize(width, height)) {
        carried_.lastWidth = width;
        carried_.lastHeight = height;
        carried_.lastPolygons = recorded_;
    }
    // The batch that drew last, which has the most pages in, records first next time: a paint
    // of one batch then never touches the other's storage.
    const bool renderedMore = rendering_.Capacity() >= batch_.Capacity();
    std::swap(renderedMore ? rendering_ : batch_, carried_.batches[0]);
    std::swap(renderedMore ? batch_ : rendering_, carried_.batches[1]);
}

void PaintPipeline::PlanLayer() {
    int width = 0;
    int height = 0;
    const int threads = Threads();
    if (!target_.PictureSize(width, height) || threads < 2 || carried_.layerTaken ||
        carried_.lastWidth != width || carried_.lastHeight != height ||
        carried_.lastPolygons < kLayerLeast || carried_.lastPolygons > kBatchLimit) {
        return;
    }
    const double share = carried_.pace.Share(threads);
    layerCut_ = std::max<std::size_t>(
        1, static_cast<std::size_t>(share * static_cast<double>(carried_.lastPolygons)));
    cut_ = layerCut_;
}

bool PaintPipeline::Add(const Point* points, int count, const Pen& pen, const Brush& brush) {
    if (batch_.Size() == 0) {
        // Room for a full batch of triangles; pages are only taken as they are written, or
        // brought in ahead of the recording by the pool.
        const bool fresh = batch_.Capacity() < 3 * kBatchLimit;
        batch_.Reserve(3 * kBatchLimit);
        if (fresh) StartFaultingIn();
    }
    bool added = batch_.Add(points, count, pen, brush);
    if (!added && batch_.Size() > 0) {
        DrawBatch();  // out of room for points: the polygon starts the next batch
        added = batch_.Add(points, count, pen, brush);
    }
    if (!added) {
        Flush();
        return false;
    }
    recording_ = true;
    if (batch_.Size() >= cut_) Cut();
    return true;
}

void PaintPipeline::Fill(std::uint32_t pixel) {
    Flush();
    const Surface picture = target_.Pixels();
    if (picture.pixels == nullptr) return;
    for (const Rect& r : clip_) {
        const int left = std::max(r.left, 0);
        const int right = std::min(r.right, picture.width);
        if (left >= right) continue;
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, picture.height); ++y) {
            std::uint32_t* row = picture.pixels + picture.stridePixels * y;
            std::fill(row + left, row + right, pixel);
        }
    }
}

void PaintPipeline::Cut() {
    if (layerCut_ != 0) {
        StartLayer();
    } else {
        DrawBatch();
    }
}

void PaintPipeline::StartLayer() {
    FinishRendering();
    layerCut_ = 0;
    cut_ = kBatchLimit;
    int width = 0;
    int height = 0;
    if (!target_.PictureSize(width, height) || clip_.empty() || batch_.Size() == 0 ||
        carried_.layerTaken) {
        return;
    }
    Layer& layer = carried_.layer;
    try {
        layer.Reset(width, height);
        MeasureRows(height);
    } catch (const std::bad_alloc&) {
        return;  // no layer: the paint is drawn as one
    }
    recorded_ += batch_.Size();
    layered_ = batch_.Size();
    std::swap(batch_, rendering_);
    batch_.Clear();
    layering_ = true;
    carried_.layerTaken = true;
    layerStart_ = Clock::now();
    // One thread goes on recording; the others draw the layer.
    tasks_.StartBands(rendering_, layer.AsSurface(), clip_, work_.Split(Threads() - 1),
                      &layer.Drawn());
}

void PaintPipeline::FinishLayer() {
    layering_ = false;
    const Surface surface = clip_.empty() ? Surface{nullptr, 0, 0, 0} : target_.Pixels();
    const bool fits = surface.pixels != nullptr;
    const Rect* clip = clip_.data();
    const int clipCount = static_cast<int>(clip_.size());
    recorded_ += batch_.Size();
    // The rest is drawn here, into the picture, while the pool draws the layer; the layer then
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
    if (marked) batch_.Render(surface, clip, clipCount, 1, &over_);
    const Clock::time_point restEnd = Clock::now();
    FinishRendering();
    Clock::time_point layerEnd;
    if (marked && tasks_.LastBandEnd(layerEnd)) {
        carried_.pace.Note(recorded_, layered_, SecondsBetween(paintStart_, recordEnd),
                           SecondsBetween(layerStart_, layerEnd),
                           SecondsBetween(recordEnd, restEnd));
    }
    if (fits) {
        LayUnder(carried_.layer, marked ? &over_ : nullptr, clip, clipCount, surface);
        if (!marked) batch_.Render(surface, clip, clipCount, 1);
    }
    batch_.Clear();
    carried_.layerTaken = false;
}

void PaintPipeline::Flush() {
    DrawBatch(true);
    FinishRendering();
}

void PaintPipeline::StartFaultingIn() {
    // Only before any drawing of this paint is handed out: the pool is idle then, while
    // otherwise the tasks would run here.
    if (layering_ || rendering_.Size() != 0 || Threads() < 2) return;
    // Parts of about 2 MB.
    constexpr int kParts = static_cast<int>(3 * kBatchLimit * sizeof(Point) >> 21);
    tasks_.StartFaultingIn(batch_.PointRoom(), kParts);
}

void PaintPipeline::FinishRendering() {
    tasks_.Finish();
    rendering_.Clear();
}

void PaintPipeline::DrawBatch(bool ending) {
    recording_ = false;
    if (layering_) {
        FinishLayer();
        return;
    }
    if (batch_.Size() == 0) return;
    recorded_ += batch_.Size();
    // A batch covers the one before it, so that one must be in the picture first.
    FinishRendering();
    const Surface surface = clip_.empty() ? Surface{nullptr, 0, 0, 0} : target_.Pixels();
    if (surface.pixels != nullptr) {
        // Drawing needs a little memory of its own; without it the batch is passed over, and
        // the paint shows less.
        try {
            MeasureRows(surface.height);
            std::swap(batch_, rendering_);
            // A band for each worker while this thread goes on recording the next batch; when
            // the paint ends, one for this thread too.
            const int threads = Threads();
            tasks_.StartBands(rendering_, surface, clip_,
                              work_.Split(ending ? threads : std::max(threads - 1, 1)));
        } catch (const std::bad_alloc&) {}
    }
    batch_.Clear();
}

void PaintPipeline::MeasureRows(int height) {
    work_.Reset(height);
    // A sample of the batch shares the rows out as well as the whole would, and costs next to
    // nothing beside drawing it.
    constexpr std::size_t kSample = std::size_t{1} << 12;
    batch_.VisitEvery(batch_.Size() / kSample + 1,
                      [this](const Point* points, int count, const Pen& pen) {
                          int top = points[0].y;
                          int bottom = points[0].y;
                          for (int i = 1; i < count; ++i) {
                              top = std::min(top, points[i].y);
                              bottom = std::max(bottom, points[i].y);
                          }
                          // Half the pen's width and a pixel for rounding, kept clear of overflow.
                          const int reach = std::min(pen.width, 1 << 20) / 2 + 1;
                          work_.Add(top > INT_MIN + reach ? top - reach : INT_MIN,
                                    bottom < INT_MAX - reach ? bottom + reach : INT_MAX);
                      });
}

}  // namespace raster
