// The screen's pixels as the X server shows them, copied through the desktop's device context.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom

    // 0x00RRGGBB, or 0xFFFFFFFF outside the screen.
    std::uint32_t At(int x, int y) const;
};

bool CaptureScreen(ScreenImage& out);

// Writes the part of the image inside rect as a 24-bit BMP file.
bool SaveBitmap(const ScreenImage& image, const RECT& rect, const char* path);
