// The viewer's texts are written in UTF-8 in the sources and handed to the platform in code page
// 1251. Cp1251<Size>(u8"...") converts a literal at compile time into a zero-padded array of
// Size bytes; a character outside code page 1251, malformed UTF-8 or a text that does not fit
// stops the build.
#pragma once

#include <array>
#include <cstddef>

#include "platform/text/cp1251_table.h"

namespace cp1251_detail {

// Not constexpr: reaching it during constant evaluation is the compile error.
inline void TextCannotBeEncoded() {}

consteval char EncodeCodePoint(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<char>(codePoint);
    }
    for (int i = 0; i < 128; ++i) {
        if (platform::kCp1251HighHalf[i] == codePoint && codePoint != 0xFFFD) {
            return static_cast<char>(static_cast<unsigned char>(0x80 + i));
        }
    }
    TextCannotBeEncoded();
    return '?';
}

}  // namespace cp1251_detail

// Every element of the literal is converted, its terminating zero and any zero inside it
// included, so multi-string buffers such as a file-dialog filter convert as a whole.
template <std::size_t Size, std::size_t N>
consteval std::array<char, Size> Cp1251(const char8_t (&utf8)[N]) {
    std::array<char, Size> out{};
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < N) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t codePoint = 0;
        std::size_t length = 1;
        if (lead < 0x80) {
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            codePoint = lead & 0x1Fu;
            length = 2;
        } else if ((lead & 0xF0) == 0xE0) {
            codePoint = lead & 0x0Fu;
            length = 3;
        } else {
            cp1251_detail::TextCannotBeEncoded();
        }
        if (i + length > N) {
            cp1251_detail::TextCannotBeEncoded();
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                cp1251_detail::TextCannotBeEncoded();
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (used >= Size) {
            cp1251_detail::TextCannotBeEncoded();
        }
        out[used++] = cp1251_detail::EncodeCodePoint(codePoint);
        i += length;
    }
    return out;
}
