// The plain records the polygon rasterizer works on. Pixels are 0xFFRRGGBB words, the layout of
// QImage::Format_RGB32, so a window's backing image can be handed over without conversion.
#pragma once

#include <cstddef>
#include <cstdint>

namespace raster {

struct Surface {
    std::uint32_t* pixels;
    int width;
    int height;
    std::ptrdiff_t stridePixels;  // distance in pixels from one row to the next
};

// Half-open, as RECT: right and bottom lie outside.
struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

// Same layout as the platform's POINT.
struct Point {
    std::int32_t x;
    std::int32_t y;
};

// A solid pen with round caps and joins. Widths 0 and 1 (and below) draw one-pixel lines.
struct Pen {
    int width;
    std::uint32_t color;
    bool visible;
};

struct Brush {
    std::uint32_t color;
    bool visible;
};

}  // namespace raster
