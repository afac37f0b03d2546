// Whether a region covers a pixel, as the tests look at it: through the region's own
// intersection, so that what they check is what the window system computes with.
#pragma once

#include "platform/core/region.h"

namespace platform::testing {

inline bool Covers(Region region, LONG x, LONG y) {
    region.IntersectWith(RECT{x, y, x + 1, y + 1});
    return region.Area() == 1;
}

}  // namespace platform::testing
