// The text of one coordinate in the vertex table: two significant digits, in the fixed form
// for 0.1 <= |v| < 100 and otherwise in the exponential form with a signed three-digit
// exponent; trailing zeros after the point are dropped, the point itself stays.
//   0 -> "0."   7 -> "7."   10 -> "10"   99.5 -> "100"   9.96 -> "10."   0.5 -> "0.5"
//   100 -> "1.e+002"   105 -> "1.1e+002"   0.05 -> "5.e-002"   -250 -> "-2.5e+002"
// The value is first taken to 17 significant digits and only those are rounded to two, so a
// value just below a rounding boundary can round up. Negative zero gives "0.". The
// non-finite values, which the table never holds, give "inf", "-inf" and "nan".
// Locale-independent; neither allocates nor throws.
#pragma once

#include <cstddef>

// Enough for every text, the terminating zero included ("-1.8e+308").
inline constexpr std::size_t COORDINATE_TEXT_SIZE = 10;
// Room to write a text the quickest way, in whole words: a table's slot for one coordinate.
// There the whole numbers from -1024 to 1023, most of a loaded table, are copied from texts
// made once.
inline constexpr std::size_t COORDINATE_SLOT_SIZE = 16;

// Writes the zero-terminated text into szTEMP, which holds at least 100 bytes.
void FormatCoordinate(double value, char* szTEMP);

// Writes the zero-terminated text into out, using at most capacity bytes (the ones after the
// terminator may change too), and returns its length without the terminator.
// When it does not fit in capacity bytes, returns 0 and leaves out empty (if capacity > 0).
std::size_t FormatCoordinate(double value, char* out, std::size_t capacity);
