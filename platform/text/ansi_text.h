// The one place where the program's single-byte texts (Windows code page 1251) become the
// display's Unicode; nothing goes the other way. File paths are not texts and never pass through
// here.
#pragma once

#include <QString>

namespace platform {

// Decodes a zero-terminated CP1251 text; nullptr gives an empty string.
QString DecodeAnsi(const char* text);
// Decodes a CP1251 text of the given length.
QString DecodeAnsi(const char* text, qsizetype length);

}  // namespace platform
