/*
 * Copies the desktop into a 32-bit bitmap whose memory can be read directly, keeps the pixels in a
 * ScreenImage, and writes a chosen rectangle of them as a BMP file. SaveBitmap reads through At,
 * which also answers for points off the screen, so a window partly outside it can still be saved.
 */
#include "tests/windows/probe/screen_capture.h"

#include <cstdio>

std::uint32_t ScreenImage::At(int x, int y) const {
    // Real pixels have their high byte cleared below, so none can equal this value.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)] &
           0x00FFFFFFu;
}

bool CaptureScreen(ScreenImage& out) {
    out.width = GetSystemMetrics(SM_CXSCREEN);
    out.height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = out.width;
    info.bmiHeader.biHeight = -out.height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, so the whole image can be copied as one run of width
    // * height words.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, out.width, out.height, screen, 0, 0, SRCCOPY) != 0;
        // GDI may hold drawing calls back in a batch; they must be finished before the bits are
        // read directly.
        GdiFlush();
        const auto* words = static_cast<const std::uint32_t*>(bits);
        out.pixels.assign(words, words + static_cast<std::size_t>(out.width) *
                                             static_cast<std::size_t>(out.height));
        // The bitmap has to leave the device context before it can be deleted, and its bits must
        // be copied before that.
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied;
}

namespace {

// Writes the lowest byte first, as BMP fields require, whatever the host's byte order: 54 in 4
// bytes becomes 36 00 00 00 in hex.
void PutWord(std::FILE* f, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), f);
}

}  // namespace

bool SaveBitmap(const ScreenImage& image, const RECT& rect, const char* path) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return false;
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets a
    // stride of 16.
    const int stride = (width * 3 + 3) & ~3;
    const auto dataSize = static_cast<std::uint32_t>(stride * height);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fputs("BM", f);
    // The pixels follow a 14-byte file header and a 40-byte info header, hence 54.
    PutWord(f, 54 + dataSize, 4);
    PutWord(f, 0, 4);
    PutWord(f, 54, 4);
    PutWord(f, 40, 4);
    PutWord(f, static_cast<std::uint32_t>(width), 4);
    PutWord(f, static_cast<std::uint32_t>(height), 4);  // bottom-up
    PutWord(f, 1, 2);
    PutWord(f, 24, 2);
    PutWord(f, 0, 4);
    PutWord(f, dataSize, 4);
    PutWord(f, 2835, 4);
    PutWord(f, 2835, 4);
    PutWord(f, 0, 4);
    PutWord(f, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            // Points off the screen come out white, since the mask turns 0xFFFFFFFF into
            // 0x00FFFFFF.
            const std::uint32_t p = image.At(rect.left + x, rect.top + y) & 0x00FFFFFFu;
            PutWord(f, p, 3);  // blue, green, red
        }
        for (int pad = width * 3; pad < stride; ++pad) std::fputc(0, f);
    }
    // Closing writes out what is still buffered, so a failure there makes the result false.
    return std::fclose(f) == 0;
}
