// An area of a window's client area as a set of disjoint rectangles: what is invalid, what a
// paint may touch, what the window system has been given pixels for. Rectangles are
// half-open, as RECT is on Windows: right and bottom are outside.
#pragma once

#include <windows.h>

#include <vector>

namespace platform {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    bool IsEmpty() const { return rects_.empty(); }
    const std::vector<RECT>& Rects() const { return rects_; }
    // The smallest rectangle holding the whole region; all zeros when it is empty.
    RECT Bounds() const;
    long long Area() const;

    void Add(const RECT& rect);
    void Add(const Region& other);
    void Subtract(const RECT& rect);
    void Subtract(const Region& other);
    void IntersectWith(const RECT& rect);
    void Clear() { rects_.clear(); }

private:
    std::vector<RECT> rects_;
};

bool IsEmptyRect(const RECT& rect);
RECT IntersectRects(const RECT& a, const RECT& b);

}  // namespace platform
