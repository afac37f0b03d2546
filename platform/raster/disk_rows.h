// A wide pen's round end or join: the pixels whose centre lies within the pen's half width of a
// corner, row by row. Corners are whole pixels, so the pattern of a disk is the same at every
// corner; DiskRows works it out once per width and moves it to each corner.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/raster/span_writer.h"
#include "platform/raster/fixed_point.h"
#include "platform/raster/raster_types.h"

namespace raster {

// The disk of the given radius around (cx, cy) in the row whose centre line is yc: false when
// the row misses it, else its pixels [left, right), which may be empty.
[[gnu::always_inline]] inline bool DiskCut(double cx, double cy, double radius, double yc,
                                           std::int64_t& left, std::int64_t& right) {
    const double dy = yc - cy;
    if (dy <= -radius || dy > radius) {
        return false;
    }
    const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
    left = Boundary(cx - half);
    right = Boundary(cx + half);
    return true;
}

class DiskRows {
public:
    // Moving the pattern is exact for corners within +-kReach and widths up to kMaxWidth: a
    // disk's ends lie far enough from a pixel centre, compared with double's rounding there,
    // that adding the corner cannot carry one across.
    static constexpr std::int64_t kReach = 1 << 14;
    static constexpr int kMaxWidth = 64;

    static bool Fits(int width, Point corner) {
        return width <= kMaxWidth && std::abs(std::int64_t{corner.x}) <= kReach &&
               std::abs(std::int64_t{corner.y}) <= kReach;
    }

    // 2 <= width <= kMaxWidth; cheap when the width is the one prepared last.
    void Prepare(int width);

    // The rows [c.y + First(), c.y + Last()] are those the disk around c may reach.
    std::int64_t First() const { return first_; }
    std::int64_t Last() const { return first_ + static_cast<std::int64_t>(rows_.size()) - 1; }

    // The disk around c in the given row, as DiskCut finds it for a corner that Fits.
    bool Cut(Point c, std::int64_t row, std::int64_t& left, std::int64_t& right) const {
        const std::int64_t k = row - c.y - first_;
        if (k < 0 || k >= static_cast<std::int64_t>(rows_.size()) ||
            !rows_[static_cast<std::size_t>(k)].hit) {
            return false;
        }
        left = c.x + rows_[static_cast<std::size_t>(k)].left;
        right = c.x + rows_[static_cast<std::size_t>(k)].right;
        return true;
    }

    void Draw(Point c, std::uint32_t color, SpanWriter& out) const {
        const std::int64_t first = std::max<std::int64_t>(c.y + first_, out.RowBegin());
        const std::int64_t last =
            std::min<std::int64_t>(c.y + Last(), std::int64_t{out.RowEnd()} - 1);
        if (first > last) {
            return;
        }
        const Row* row = rows_.data() + (first - c.y - first_);
        for (std::int64_t y = first; y <= last; ++y, ++row) {
            out.Span(y, c.x + row->left, c.x + row->right, color);  // a missed row is empty
        }
    }

private:
    struct Row {
        std::int32_t left;
        std::int32_t right;
        bool hit;
    };
    int width_ = 0;
    std::int64_t first_ = 0;
    std::vector<Row> rows_;
};

}  // namespace raster
