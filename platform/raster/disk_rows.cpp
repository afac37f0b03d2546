/*
 * Fills the row table by cutting a disk centred on the origin, so Cut and Draw only add a corner;
 * Prepare has to run before either.
 */
#include "platform/raster/disk_rows.h"

namespace raster {

void DiskRows::Prepare(int width) {
    if (width == width_) {
        return;
    }
    width_ = width;
    const double radius = width / 2.0;
    // Width 3 gives rows -2 to 1; row -2 is missed and keeps an empty span.
    first_ = FloorToInt(-radius - 0.5);
    const std::int64_t last = FloorToInt(radius);
    rows_.clear();
    for (std::int64_t k = first_; k <= last; ++k) {
        std::int64_t left = 0;
        std::int64_t right = 0;
        Row row{0, 0, false};
        if (DiskCut(0.0, 0.0, radius, static_cast<double>(k) + 0.5, left, right)) {
            row = Row{static_cast<std::int32_t>(left), static_cast<std::int32_t>(right), true};
        }
        rows_.push_back(row);
    }
}

}  // namespace raster
