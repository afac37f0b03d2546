#include "platform/raster/band_tasks.h"

#include <algorithm>
#include <new>

#include "parallel/worker_pool.h"

namespace raster {

void BandTasks::StartBands(PolygonBatch& batch, const Surface& surface,
                           const std::vector<Rect>& clip, const std::vector<int>& edges,
                           Coverage* drawn) {
    // The batch is read by the pool's threads from here on.
    PolygonBatch::PublishPoints();
    const int bands = static_cast<int>(edges.size()) - 1;
    // Each band is given the polygons that reach it; without the lists, the batch is drawn
    // whole, as one band.
    const bool listed = bands > 1 && batch.ListBands(edges.data(), bands);
    const int tasks = listed ? bands : 1;
    try {
        bandEnds_.assign(static_cast<std::size_t>(tasks), Clock::now());
    } catch (const std::bad_alloc&) {
        bandEnds_.clear();
    }
    // A band whose drawing runs out of memory stays as it was; nothing leaves a worker.
    drawBand_ = [this, &batch, &clip, surface, listed, drawn](int band) noexcept {
        try {
            const int clipCount = static_cast<int>(clip.size());
            if (listed) {
                batch.RenderBand(surface, clip.data(), clipCount, band, drawn);
            } else {
                batch.Render(surface, clip.data(), clipCount, 1, drawn);
            }
        } catch (const std::bad_alloc&) {}
        const auto b = static_cast<std::size_t>(band);
        if (b < bandEnds_.size()) bandEnds_[b] = Clock::now();
    };
    parallel::SharedWorkerPool().Start(tasks, drawBand_);
}

void BandTasks::StartFaultingIn(platform::GrowableBuffer<Point>::Room room, int parts) {
    faultingEnds_.store(false, std::memory_order_relaxed);
    // The room as it is now: should the batch outgrow it, bringing in the old place is
    // harmless.
    faultIn_ = [this, room, parts](int part) {
        if (!faultingEnds_.load(std::memory_order_relaxed)) {
            platform::GrowableBuffer<Point>::FaultIn(room, static_cast<std::size_t>(part),
                                                     static_cast<std::size_t>(parts));
        }
    };
    parallel::SharedWorkerPool().Start(parts, faultIn_);
}

void BandTasks::Finish() {
    // A small paint that ends early does not wait for room it never needed.
    faultingEnds_.store(true, std::memory_order_relaxed);
    parallel::SharedWorkerPool().Finish();
}

bool BandTasks::LastBandEnd(Clock::time_point& end) const {
    if (bandEnds_.empty()) return false;
    end = *std::max_element(bandEnds_.begin(), bandEnds_.end());
    return true;
}

}  // namespace raster
