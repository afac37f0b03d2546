// How the rows of a paint are shared between the rasterizer's threads: by the work the recorded
// polygons bring to each row, not by equal numbers of rows, since a picture seldom fills the
// window evenly. Each thread then draws every polygon within its own band of rows.
//
// Not shared: the painting thread measures and splits; the pool sees only the band edges, which
// the batch copies (ListBands) before any band is handed out.
#pragma once

#include <cstdint>
#include <vector>

namespace raster {

class RowWork {
public:
    // Forgets all work; rows [0, height).
    void Reset(int height);
    // A polygon over rows [top, bottom], either end beyond the rows allowed.
    void Add(int top, int bottom);
    int Height() const { return height_; }

    // Band edges 0 = e[0] < e[1] < ... < e[n] = height, n <= parts, cutting the rows into bands
    // of nearly equal work; a single band when there is no work (with no rows, {0, 0}).
    std::vector<int> Split(int parts) const;

private:
    int height_ = 0;
    // Differences of the work per row: row y costs the sum of delta_[0..y].
    std::vector<std::int64_t> delta_;
};

}  // namespace raster
