// How much of a paint to hand to the pool as a layer, learnt from the split paints before it:
// how long this thread takes to record a polygon and to draw one, and how long the pool takes
// to draw one into the layer. The layer is handed out once its share is recorded and ends when
// the pool has drawn it; this thread meanwhile records and draws the rest. The share that has
// both end together is (record + rest) / (record + layer + rest), in seconds a polygon.
//
// Not shared: the painting thread asks and notes, after the pool has drawn the layer.
#pragma once

#include <cstddef>

namespace raster {

class LayerPace {
public:
    // The layer's share of a paint for a pool of `threads` counting this thread (two or more).
    // Until a paint is timed, each of the pool's other threads is taken to draw as fast as this
    // one, and recording a polygon to cost 0.4 times as much as drawing it, as measured in a
    // crowded paint.
    double Share(int threads) const;
    // A split paint's times: `polygons` recorded in `recordSeconds`, `layered` of them drawn by
    // the pool in `layerSeconds` after they were handed out, the rest drawn here in
    // `restSeconds` after recording ended. Each rate is an average leaning on recent paints.
    void Note(std::size_t polygons, std::size_t layered, double recordSeconds, double layerSeconds,
              double restSeconds);

private:
    // Seconds a polygon; 0 until timed.
    double record_ = 0;
    double layer_ = 0;
    double rest_ = 0;
};

}  // namespace raster
