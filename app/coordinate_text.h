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

#include <cmath>
#include <cstddef>
#include <cstring>

// Enough for every text, the terminating zero included ("-1.8e+308").
inline constexpr std::size_t COORDINATE_TEXT_SIZE = 10;
// Room to write a text the quickest way, in whole words: a table's slot for one coordinate.
inline constexpr std::size_t COORDINATE_SLOT_SIZE = 16;

// The texts of the whole numbers from -1023 to 1023, most of a loaded table's coordinates:
// made once, by FormatCoordinate's own conversion, and then copied whole into slots of
// COORDINATE_SLOT_SIZE bytes, which saves most of a large table's fill.
class WholeCoordinateTexts {
public:
    // The texts, made on first use.
    static const WholeCoordinateTexts& Get();
    // Copies the text of `value`, terminator and all, into a slot of COORDINATE_SLOT_SIZE bytes
    // (every one of which may change; the last then holds the text's length); false, writing
    // nothing, for a value that is not one of the whole numbers held.
    bool Copy(double value, char* slot) const {
        // By the magnitude: the signs of a table's coordinates follow no pattern.
        if (!(std::fabs(value) < kPast)) return false;
        const int whole = static_cast<int>(value);
        if (whole != value) return false;
        std::memcpy(slot, texts_[whole + kPast - 1], COORDINATE_SLOT_SIZE);
        return true;
    }
    static constexpr std::size_t kLengthAt = COORDINATE_SLOT_SIZE - 1;

private:
    // The numbers held are those of magnitude below this.
    static constexpr int kPast = 1024;
    using Slot = char[COORDINATE_SLOT_SIZE];

    WholeCoordinateTexts();
    Slot texts_[2 * kPast - 1];
};

// Writes the zero-terminated text into szTEMP, which holds at least 100 bytes.
void FormatCoordinate(double value, char* szTEMP);

// Writes the zero-terminated text into out, using at most capacity bytes (the ones after the
// terminator may change too), and returns its length without the terminator.
// When it does not fit in capacity bytes, returns 0 and leaves out empty (if capacity > 0).
std::size_t FormatCoordinate(double value, char* out, std::size_t capacity);
