#include "platform/raster/row_bands.h"

#include <algorithm>

namespace raster {

namespace {

// A polygon's setup (its edges, its pen's sides and round joins) costs about as much as
// drawing this many of its rows.
constexpr std::int64_t kSetupRows = 8;

}  // namespace

void RowWork::Reset(int height) {
    height_ = std::max(height, 0);
    delta_.assign(static_cast<std::size_t>(height_) + 2, 0);
}

void RowWork::Add(int top, int bottom) {
    if (bottom < 0 || top >= height_ || bottom < top) return;
    const auto first = static_cast<std::size_t>(std::max(top, 0));
    const auto last = static_cast<std::size_t>(std::min(bottom, height_ - 1));
    delta_[first] += kSetupRows + 1;
    delta_[first + 1] -= kSetupRows;
    delta_[last + 1] -= 1;
}

std::vector<int> RowWork::Split(int parts) const {
    std::vector<int> edges{0};
    std::int64_t total = 0;
    std::int64_t perRow = 0;
    for (int y = 0; y < height_; ++y) {
        perRow += delta_[static_cast<std::size_t>(y)];
        total += perRow;
    }
    if (parts > 1 && total > 0) {
        std::int64_t done = 0;
        perRow = 0;
        int band = 1;
        for (int y = 0; y < height_ && band < parts; ++y) {
            perRow += delta_[static_cast<std::size_t>(y)];
            done += perRow;
            // The band ends after the row that brings it to its share of the whole.
            if (done * parts >= total * band && y + 1 < height_) {
                edges.push_back(y + 1);
                while (band < parts && done * parts >= total * band) ++band;
            }
        }
    }
    edges.push_back(height_);
    return edges;
}

}  // namespace raster
