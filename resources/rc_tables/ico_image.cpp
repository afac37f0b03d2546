/*
 * Turns the bytes of an icon file into palette indices, checking the layout before any pixel is
 * read. The directory gives the image's place, the header its dimensions, and from these follow
 * the offsets of palette, colour rows and mask rows. The pixel loop then merges colour and mask
 * into one index per pixel.
 */
#include "resources/rc_tables/ico_image.h"

namespace rc {

namespace {

// Reads a little-endian number by starting at its last byte: 28 01 gives 0x0128. There is no
// bounds check, so the caller must know that the bytes exist; at most 4 fit the result.
std::uint32_t Little(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[at + static_cast<std::size_t>(i)];
    return value;
}

}  // namespace

bool DecodeIcon(const std::vector<unsigned char>& file, IconImage& out, std::string& error) {
    // The directory (6 bytes), one entry (16 bytes), then the image: a BITMAPINFOHEADER of
    // twice the icon's height, the palette, the colour rows and the mask rows, bottom-up.
    if (file.size() < 22 || Little(file, 0, 2) != 0 || Little(file, 2, 2) != 1 ||
        Little(file, 4, 2) != 1) {
        error = "not an icon file with one image";
        return false;
    }
    const std::size_t size = Little(file, 14, 4);
    const std::size_t offset = Little(file, 18, 4);
    // Comparing size with what remains after offset avoids a sum that could wrap. The minimum of
    // 40 makes the header reads below stay inside the file.
    if (offset > file.size() || size > file.size() - offset || size < 40) {
        error = "the image lies outside the file";
        return false;
    }
    const std::size_t header = offset;
    const auto width = static_cast<int>(Little(file, header + 4, 4));
    const auto doubleHeight = static_cast<int>(Little(file, header + 8, 4));
    const auto bitCount = Little(file, header + 14, 2);
    const auto compression = Little(file, header + 16, 4);
    const auto headerSize = Little(file, header, 4);
    // A stored dimension too large for int turns negative in the cast and is refused here too.
    if (headerSize != 40 || bitCount != 4 || compression != 0 || width <= 0 || width > 256 ||
        doubleHeight <= 0 || doubleHeight > 512 || doubleHeight % 2 != 0) {
        error = "the image is not an uncompressed 16-colour bitmap";
        return false;
    }
    const int height = doubleHeight / 2;
    // Rows are padded to 4 bytes: a width of 32 gives 16 bytes of colour and 4 of mask, a width of
    // 33 gives 20 and 8.
    const std::size_t colourStride = static_cast<std::size_t>((width * 4 + 31) / 32 * 4);
    const std::size_t maskStride = static_cast<std::size_t>((width + 31) / 32 * 4);
    const std::size_t paletteAt = header + headerSize;
    const std::size_t colourAt = paletteAt + 16 * 4;
    const std::size_t maskAt = colourAt + colourStride * static_cast<std::size_t>(height);
    if (maskAt + maskStride * static_cast<std::size_t>(height) > offset + size) {
        error = "the image is cut short";
        return false;
    }
    IconImage image;
    image.width = width;
    image.height = height;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = paletteAt + 4 * i;  // blue, green, red, reserved
        image.palette.push_back(std::uint32_t{file[at + 2]} << 16 |
                                std::uint32_t{file[at + 1]} << 8 | file[at]);
    }
    for (int y = 0; y < height; ++y) {
        const auto row = static_cast<std::size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const auto column = static_cast<std::size_t>(x);
            const unsigned char twoPixels = file[colourAt + row * colourStride + column / 2];
            // The left pixel of a pair sits in the high four bits.
            const int index = column % 2 == 0 ? twoPixels >> 4 : twoPixels & 0x0F;
            const unsigned char maskByte = file[maskAt + row * maskStride + column / 8];
            // The leftmost pixel is the mask's top bit: column 10 is bit 5 of byte 1. A set bit
            // discards the colour index.
            const bool transparent = (maskByte >> (7 - column % 8)) & 1;
            image.pixels.push_back(transparent ? -1 : index);
        }
    }
    out = std::move(image);
    return true;
}

}  // namespace rc
