/*
 * Keeps an area as a list of rectangles that never overlap. Both adding and subtracting rest on
 * one step, which cuts a rectangle into the bands lying outside another. Add cuts the newcomer
 * against what is stored and appends only the remainder, while Subtract cuts the stored rectangles
 * themselves. Empty rectangles are kept out of the list, so an empty list is the one form of an
 * empty region.
 */
#include "platform/core/region.h"

#include <algorithm>

namespace platform {

bool IsEmptyRect(const RECT& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT out{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    // Rectangles that merely share an edge land here too, as right and bottom are outside; every
    // empty result becomes the same all-zero rectangle.
    if (IsEmptyRect(out)) return RECT{0, 0, 0, 0};
    return out;
}

namespace {

// Appends the parts of `piece` outside `hole` (at most four bands) to `out`.
void AppendDifference(const RECT& piece, const RECT& hole, std::vector<RECT>& out) {
    // The top and bottom bands take the full width and the side bands only the overlap's height,
    // so no two bands overlap. Cutting {2,2,4,4} out of {0,0,10,10} gives {0,0,10,2}, {0,4,10,10},
    // {0,2,2,4} and {4,2,10,4}: 20 + 60 + 4 + 12 = 96, which is 100 less the hole's 4.
    RECT overlap = IntersectRects(piece, hole);
    if (IsEmptyRect(overlap)) {
        out.push_back(piece);
        return;
    }
    if (piece.top < overlap.top) out.push_back({piece.left, piece.top, piece.right, overlap.top});
    if (overlap.bottom < piece.bottom)
        out.push_back({piece.left, overlap.bottom, piece.right, piece.bottom});
    if (piece.left < overlap.left)
        out.push_back({piece.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < piece.right)
        out.push_back({overlap.right, overlap.top, piece.right, overlap.bottom});
}

bool Covers(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

Region::Region(const RECT& rect) { Add(rect); }

RECT Region::Bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT out = rects_.front();
    for (const RECT& r : rects_) {
        out.left = std::min(out.left, r.left);
        out.top = std::min(out.top, r.top);
        out.right = std::max(out.right, r.right);
        out.bottom = std::max(out.bottom, r.bottom);
    }
    return out;
}

long long Region::Area() const {
    long long area = 0;
    // A plain sum is exact only because the rectangles are disjoint.
    for (const RECT& r : rects_)
        area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return area;
}

void Region::Add(const RECT& rect) {
    if (IsEmptyRect(rect)) return;
    // Invalidating the whole client area is the common case: it replaces everything.
    if (std::all_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return Covers(rect, r); })) {
        // An empty region takes this path as well, since all_of holds for an empty list.
        rects_.assign(1, rect);
        return;
    }
    // What is left of the new rectangle after each cut goes on to the next stored one. When
    // nothing is left, the region already covered it and stays unchanged.
    std::vector<RECT> pieces{rect};
    for (const RECT& existing : rects_) {
        std::vector<RECT> rest;
        for (const RECT& piece : pieces) AppendDifference(piece, existing, rest);
        pieces.swap(rest);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region& other) {
    for (const RECT& r : other.rects_) Add(r);
}

void Region::Subtract(const RECT& rect) {
    if (IsEmptyRect(rect) || rects_.empty()) return;
    std::vector<RECT> rest;
    for (const RECT& piece : rects_) AppendDifference(piece, rect, rest);
    rects_.swap(rest);
}

void Region::Subtract(const Region& other) {
    for (const RECT& r : other.rects_) Subtract(r);
}

void Region::IntersectWith(const RECT& rect) {
    std::vector<RECT> kept;
    for (const RECT& piece : rects_) {
        // Parts of disjoint rectangles stay disjoint, so no cutting is needed; an empty `rect`
        // empties the region.
        RECT overlap = IntersectRects(piece, rect);
        if (!IsEmptyRect(overlap)) kept.push_back(overlap);
    }
    rects_.swap(kept);
}

}  // namespace platform
