/*
 * Turns single-byte text into UTF-16, one QChar per byte: ASCII directly, the rest through a
 * 128-entry table.
 */
#include "platform/text/ansi_text.h"

#include "platform/text/cp1251_table.h"

#include <cstring>

namespace platform {

namespace {

constexpr const char16_t (&kHighHalf)[128] = kCp1251HighHalf;

}  // namespace

QString DecodeAnsi(const char* text, qsizetype length) {
    QString out(length, Qt::Uninitialized);
    QChar* dst = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        // Made unsigned first: as a negative char, 0xC0 would pass the ASCII test instead of
        // reading entry 64.
        auto byte = static_cast<unsigned char>(text[i]);
        dst[i] = byte < 0x80 ? QChar(byte) : QChar(kHighHalf[byte - 0x80]);
    }
    return out;
}

QString DecodeAnsi(const char* text) {
    if (!text) return {};
    return DecodeAnsi(text, static_cast<qsizetype>(std::strlen(text)));
}

}  // namespace platform
