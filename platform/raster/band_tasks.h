// The work of a paint handed to the worker pool while the painting thread goes on recording:
// a batch drawn a band of rows a task, each band given only the polygons that reach it, and
// the fresh room of the next batch brought in ahead of the recording.
//
// Shared between threads: the painting thread starts the tasks and leaves the batch, the clip
// and what the bands draw into alone until Finish, whose wait for the pool is where the two
// meet. Meanwhile the bands only read the batch and the clip; each writes only its own rows of
// the surface and of `drawn`, and its own slot of the band end times. While the pool brings in
// the room for points, the painting thread writes points into that room: bringing it in
// changes no byte, and a flag the painting thread sets stops the parts not yet begun.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/raster/layer.h"
#include "platform/memory/growable_buffer.h"
#include "platform/raster/polygon_batch.h"
#include "platform/raster/raster_types.h"

namespace raster {

class BandTasks {
public:
    using Clock = std::chrono::steady_clock;

    // Starts a task of the pool for each band [edges[b], edges[b + 1]) of rows of `batch`,
    // drawn into `surface` within `clip` and marked in `drawn` if given; without room to list
    // each band's polygons, one task draws the batch whole. The batch, the clip and `drawn`
    // are the pool's until Finish.
    void StartBands(PolygonBatch& batch, const Surface& surface, const std::vector<Rect>& clip,
                    const std::vector<int>& edges, Coverage* drawn = nullptr);
    // Brings in `room`, in `parts` tasks of the pool, while this thread records into it.
    void StartFaultingIn(platform::GrowableBuffer<Point>::Room room, int parts);
    // Waits until every task started has ended; a faulting in not yet under way is left.
    void Finish();
    // When the last of the bands started last ended, once Finish returned; false when their
    // times could not be kept.
    bool LastBandEnd(Clock::time_point& end) const;

private:
    std::function<void(int)> drawBand_;
    std::vector<Clock::time_point> bandEnds_;
    std::function<void(int)> faultIn_;
    std::atomic<bool> faultingEnds_{false};
};

}  // namespace raster
