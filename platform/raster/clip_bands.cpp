/*
 * Turns possibly overlapping rectangles into row bands, each with sorted, disjoint x-intervals.
 * The tops and bottoms of the cut rectangles slice the rows into strips; each strip collects the
 * rectangles covering it, merges them, and either lengthens the band directly above or becomes a
 * new one. A band refers to its intervals by index into one shared list, so both lists must be
 * rebuilt together.
 */
#include "platform/raster/clip_bands.h"

#include <algorithm>

namespace raster {

void ClipBands::Build(const Rect* rects, int count, int width, int height) {
    bands_.clear();
    intervals_.clear();
    std::vector<Rect> cut;
    for (int i = 0; i < count; ++i) {
        const Rect r{std::max(rects[i].left, 0), std::max(rects[i].top, 0),
                     std::min(rects[i].right, width), std::min(rects[i].bottom, height)};
        if (r.left < r.right && r.top < r.bottom) {
            cut.push_back(r);
        }
    }
    // bounds_ keeps its former value here, so IsEmpty has to be asked before Bounds.
    if (cut.empty()) {
        return;
    }
    std::vector<int> edges;
    for (const Rect& r : cut) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<Interval> row;
    for (std::size_t e = 0; e + 1 < edges.size(); ++e) {
        const int top = edges[e];
        const int bottom = edges[e + 1];
        row.clear();
        for (const Rect& r : cut) {
            // No rectangle begins or ends inside a strip, since its edges are strip edges too; it
            // covers the strip whole or not at all.
            if (r.top <= top && r.bottom >= bottom) {
                row.push_back({r.left, r.right});
            }
        }
        if (row.empty()) {
            continue;
        }
        std::sort(row.begin(), row.end(),
                  [](const Interval& a, const Interval& b) { return a.left < b.left; });
        std::vector<Interval> merged;
        for (const Interval& iv : row) {
            // Touching counts as overlapping: [0, 10) and [10, 20) become [0, 20). The max keeps
            // [0, 30) from shrinking when [5, 10) follows.
            if (!merged.empty() && iv.left <= merged.back().right) {
                merged.back().right = std::max(merged.back().right, iv.right);
            } else {
                merged.push_back(iv);
            }
        }
        // A band whose intervals equal the previous band's and that touches it extends it.
        if (!bands_.empty()) {
            Band& last = bands_.back();
            // The last band's intervals end the list, so equal counts keep the comparison within
            // it.
            if (last.bottom == top && last.count == merged.size() &&
                std::equal(merged.begin(), merged.end(), intervals_.begin() + last.first,
                           [](const Interval& a, const Interval& b) {
                               return a.left == b.left && a.right == b.right;
                           })) {
                last.bottom = bottom;
                continue;
            }
        }
        bands_.push_back({top, bottom, static_cast<std::uint32_t>(intervals_.size()),
                          static_cast<std::uint32_t>(merged.size())});
        intervals_.insert(intervals_.end(), merged.begin(), merged.end());
    }
    bounds_ = cut.front();
    for (const Rect& r : cut) {
        bounds_ = {std::min(bounds_.left, r.left), std::min(bounds_.top, r.top),
                   std::max(bounds_.right, r.right), std::max(bounds_.bottom, r.bottom)};
    }
}

}  // namespace raster
