// The one image of an .ico file with a 4-bit palette (16 colours) and its transparency mask,
// decoded into palette indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> palette;  // 16 colours, 0xRRGGBB
    std::vector<int> pixels;             // palette index per pixel, or -1 where transparent;
                                         // rows top to bottom
};

// False, with a message, for anything but one 16-colour image of at most 256 x 256 pixels.
bool DecodeIcon(const std::vector<unsigned char>& file, IconImage& out, std::string& error);

}  // namespace rc
