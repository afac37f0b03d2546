/*
 * Converts between single-byte text and UTF-16 with one 128-entry table for the bytes 0x80 to
 * 0xFF; values below 0x80 are equal on both sides and skip it. Decoding indexes the table by byte,
 * while encoding searches it for the character and turns the position back into a byte.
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
        auto byte = static_cast<unsigned char>(text[i]);
        dst[i] = byte < 0x80 ? QChar(byte) : QChar(kHighHalf[byte - 0x80]);
    }
    return out;
}

QString DecodeAnsi(const char* text) {
    if (!text) return {};
    return DecodeAnsi(text, static_cast<qsizetype>(std::strlen(text)));
}

QByteArray EncodeAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            continue;
        }
        char encoded = '?';
        for (int i = 0; i < 128; ++i) {
            // Without the U+FFFD test, a replacement character in the text could match a table
            // slot that holds it.
            if (kHighHalf[i] == u && u != 0xFFFD) {
                encoded = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(encoded);
    }
    return out;
}

}  // namespace platform
