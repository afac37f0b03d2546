// The tests' way to write a display text as the program hands it to the platform, in code page
// 1251: the platform itself only ever decodes such texts.
#pragma once

#include "platform/text/cp1251_table.h"

#include <QByteArray>
#include <QString>

namespace platform::testing {

// Characters code page 1251 lacks become '?'.
inline QByteArray EncodeAnsi(const QString& text) {
    QByteArray out;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        char encoded = u < 0x80 ? static_cast<char>(u) : '?';
        for (int i = 0; u >= 0x80 && u != 0xFFFD && i < 128; ++i) {
            if (kCp1251HighHalf[i] == u) encoded = static_cast<char>(0x80 + i);
        }
        out.append(encoded);
    }
    return out;
}

}  // namespace platform::testing
