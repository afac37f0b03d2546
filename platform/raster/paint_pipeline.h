// A paint's drawing through the rasterizer, from the polygons recorded to the pixels of the
// picture. Polygons are recorded in batches of bounded size and each batch is drawn, as if in
// order, by the worker pool in bands of rows with nearly equal shares of the work (RowWork):
// handed out when the batch is full, so that the pool draws it while the next one is recorded,
// and waited for before the next is handed out, when the paint ends, before any other drawing
// and before the picture is read or resized (Flush). A paint about as large as the one before,
// which fits a batch, is split instead: once most of it is recorded (LayerPace says how much),
// the pool draws that part into a layer of its own while this thread records the rest and
// draws it into the picture; the layer is then laid under the rest.
//
// Shared between threads: the painting thread, where every paint runs, records into the batch
// and alone touches the rest of the pipeline and the carry-over, but for what BandTasks hands
// the pool (band_tasks.h): the batch being drawn, the clip, and the rows of the picture or the
// layer and of its coverage that each band writes. This thread leaves those alone until the
// pool is done (FinishRendering): while bands draw into the picture, any other drawing into it,
// and any reading or resizing of it, waits there first.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/band_tasks.h"
#include "platform/raster/layer.h"
#include "platform/raster/layer_pace.h"
#include "platform/raster/polygon_batch.h"
#include "platform/raster/raster_types.h"
#include "platform/raster/row_bands.h"

namespace raster {

// What one paint leaves for the next, kept on the painting thread.
struct PaintCarryOver {
    // The storage of the last paint's two batches, empty: a repaint then writes into pages it
    // already has instead of faulting them in afresh (24 MB for a million triangles, which cost
    // as much as recording them). A paint has both batches at once whenever one is drawn while
    // the other is recorded.
    PolygonBatch batches[2];
    // The layer's storage, kept for the same reason. One paint at a time has it: a paint begun
    // inside another's (a window updated from a paint handler) is not split.
    Layer layer;
    bool layerTaken = false;
    // What the last paint drew: a repaint of a picture is much like the paint before it.
    int lastWidth = 0;
    int lastHeight = 0;
    std::size_t lastPolygons = 0;
    // How the split paints so far went.
    LayerPace pace;
};

// The process's carry-over, for the paints of the window system's thread.
PaintCarryOver& ProcessCarryOver();

// Where a paint's pixels go, asked afresh whenever drawing is handed out: the window may resize
// its picture between two calls of a paint.
class PaintTarget {
public:
    virtual ~PaintTarget() = default;
    // The picture's size now; false when there is no picture.
    virtual bool PictureSize(int& width, int& height) const = 0;
    // The picture's pixels, 0xFFRRGGBB words, for the rasterizer to write now: any other
    // drawing into it ends first. No pixels (nullptr) when there is no such picture.
    virtual Surface Pixels() = 0;
};

class PaintPipeline {
public:
    // Polygons recorded before a batch is drawn; bounds the memory of a paint of any size, about
    // 25 MB a batch for triangles. Within a batch the polygons that later ones cover cost
    // little, while each batch draws its whole visible part again, so a paint is quicker in
    // few large batches than in many small ones.
    static constexpr std::size_t kBatchLimit = std::size_t{1} << 20;

    // A paint into the target's picture, clipped to `clip` (RECT-like rectangles).
    PaintPipeline(PaintTarget& target, std::vector<Rect> clip,
                  PaintCarryOver& carried = ProcessCarryOver());
    // Flushes, and leaves the batches' storage and the paint's size to the next paint.
    ~PaintPipeline();
    PaintPipeline(const PaintPipeline&) = delete;
    PaintPipeline& operator=(const PaintPipeline&) = delete;

    // Whether a batch is under way, its last polygon added by Add: AddTriangle may then take a
    // triangle of that polygon's pen and brush.
    bool Recording() const { return recording_; }
    // Records a triangle in the pen and brush of the polygon added last; false, recording
    // nothing, when the batch cannot take it that way (Add it then).
    bool AddTriangle(const Point* corners) {
        if (!batch_.AddTriangle(corners)) return false;
        if (batch_.Size() >= cut_) Cut();
        return true;
    }
    // Records any polygon of two points or more; false when it cannot be recorded, drawing
    // everything recorded before it (it is then for another way of drawing).
    bool Add(const Point* points, int count, const Pen& pen, const Brush& brush);
    // Draws everything recorded so far, then fills the clip with the pixel.
    void Fill(std::uint32_t pixel);
    // Puts all drawing so far into the picture and leaves nothing drawing into it.
    void Flush();

    // How many threads draw a batch: those of the worker pool.
    static int Threads();

private:
    // What the batch brings to each row of a picture of `height` rows, into work_.
    void MeasureRows(int height);
    // Hands the batch to the worker pool to draw while the next one is recorded, or with a
    // layer under way, finishes the paint's split. `ending` when nothing more is recorded
    // before the batch must be in the picture.
    void DrawBatch(bool ending = false);
    // What a full batch, or the planned split, calls for.
    void Cut();
    // Plans the split of a paint like the last one.
    void PlanLayer();
    // Hands the batch to the worker pool to draw into the layer.
    void StartLayer();
    // Draws the rest into the picture, waits for the layer and lays it under the rest.
    void FinishLayer();
    // Room for a batch just taken is brought in by the pool while this thread records into it,
    // when the pool has nothing else of this paint's to do.
    void StartFaultingIn();
    // Waits until the batch handed out is in the picture, and ends the faulting in.
    void FinishRendering();

    PaintTarget& target_;
    PaintCarryOver& carried_;
    std::vector<Rect> clip_;
    PolygonBatch batch_;      // being recorded
    PolygonBatch rendering_;  // being drawn by the pool
    BandTasks tasks_;
    RowWork work_;                   // what the batch brings to each row of the picture
    std::size_t cut_ = kBatchLimit;  // Cut when the batch holds this many polygons
    std::size_t layerCut_ = 0;       // where the planned split comes; 0 when none is
    bool layering_ = false;          // rendering_ is being drawn into the layer
    // The batch is under way into the picture, its last polygon added by Add.
    bool recording_ = false;
    Coverage over_;             // what the rest of a split paint drew
    std::size_t recorded_ = 0;  // the polygons of this paint handed to the rasterizer
    std::size_t layered_ = 0;   // of which the layer holds so many
    // When the paint began and when the layer was handed out.
    BandTasks::Clock::time_point paintStart_ = BandTasks::Clock::now();
    BandTasks::Clock::time_point layerStart_;
};

}  // namespace raster
