#include "app/coordinate_text.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t kPow10[] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};

constexpr int kDigits = 17;
constexpr std::uint64_t kSmallest17 = kPow10[kDigits - 1];
constexpr std::uint64_t kPast17 = kPow10[kDigits];

// |v| = 0.d1 d2 ... d17 x 10^exponent, digits holding d1 ... d17 as one number (d1 != 0).
struct Significand {
    std::uint64_t digits;
    int exponent;
};

int DecimalLength(std::uint64_t n) {
    // An estimate from the bit length, at most one too small.
    const int guess = static_cast<int>((static_cast<unsigned>(std::bit_width(n)) * 1233U) >> 12);
    return guess + (guess < 20 && n >= kPow10[guess] ? 1 : 0);
}

// A whole number below 2^64: exact integer arithmetic, rounding half up at the 18th digit.
Significand FromWholeNumber(std::uint64_t n) {
    const int length = DecimalLength(n);
    if (length <= kDigits) {
        return {n * kPow10[kDigits - length], length};
    }
    const std::uint64_t unit = kPow10[length - kDigits];
    std::uint64_t digits = n / unit;
    if (n % unit >= unit / 2) {
        ++digits;
    }
    if (digits == kPast17) {
        return {kSmallest17, length + 1};
    }
    return {digits, length};
}

// Any other positive finite value, through the shortest correctly rounded 17 digits. That
// conversion settles an exact tie at the 18th digit to even rather than up; the two can only
// differ in the 17th digit when it is even, which then takes no carry, so the two digits
// kept below come out the same either way.
Significand FromAnyValue(double a) {
    char text[32];
    const std::to_chars_result r =
        std::to_chars(text, text + sizeof text, a, std::chars_format::scientific, kDigits - 1);
    // text is "d.dddddddddddddddde+XX" (or more exponent digits).
    std::uint64_t digits = static_cast<std::uint64_t>(text[0] - '0');
    for (int i = 2; i <= kDigits; ++i) {
        digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    const char* e = text + kDigits + 1;
    int power = 0;
    std::from_chars(e + 2, r.ptr, power);
    if (e[1] == '-') {
        power = -power;
    }
    return {digits, power + 1};
}

char* WriteDigit(char* p, int d) {
    *p++ = static_cast<char>('0' + d);
    return p;
}

// Writes the text of a positive finite value without its sign.
char* WriteMagnitude(char* p, double a) {
    if (a == 0.0) {
        *p++ = '0';
        *p++ = '.';
        return p;
    }
    const std::uint64_t whole = a < 0x1p64 ? static_cast<std::uint64_t>(a) : 0;
    const Significand s =
        (whole != 0 && static_cast<double>(whole) == a) ? FromWholeNumber(whole) : FromAnyValue(a);
    int exponent = s.exponent;
    // The first three digits decide the two that are kept; 100 means the rounding carried.
    const int first3 = static_cast<int>(s.digits / kPow10[kDigits - 3]);
    int kept = first3 / 10 + (first3 % 10 >= 5 ? 1 : 0);

    if (exponent < 0 || exponent > 2) {
        if (kept == 100) {
            kept = 10;
            ++exponent;
        }
        p = WriteDigit(p, kept / 10);
        *p++ = '.';
        if (kept % 10 != 0) {
            p = WriteDigit(p, kept % 10);
        }
        const int shown = exponent - 1;
        *p++ = 'e';
        *p++ = shown < 0 ? '-' : '+';
        const int magnitude = shown < 0 ? -shown : shown;
        p = WriteDigit(p, magnitude / 100);
        p = WriteDigit(p, magnitude / 10 % 10);
        return WriteDigit(p, magnitude % 10);
    }

    // Fixed form: 2 - exponent digits after the point, counted before the rounding, so a
    // carry lengthens the integer part instead (99.5 -> 100, 9.96 -> 10., 0.996 -> 1.).
    if (exponent == 2) {
        if (kept == 100) {
            *p++ = '1';
            *p++ = '0';
            *p++ = '0';
            return p;
        }
        p = WriteDigit(p, kept / 10);
        return WriteDigit(p, kept % 10);
    }
    if (exponent == 1) {
        if (kept == 100) {
            *p++ = '1';
            *p++ = '0';
        } else {
            p = WriteDigit(p, kept / 10);
        }
        *p++ = '.';
        if (kept % 10 != 0 && kept != 100) {
            p = WriteDigit(p, kept % 10);
        }
        return p;
    }
    p = WriteDigit(p, kept / 100);
    *p++ = '.';
    const int fraction = kept % 100;
    if (fraction != 0) {
        p = WriteDigit(p, fraction / 10);
        if (fraction % 10 != 0) {
            p = WriteDigit(p, fraction % 10);
        }
    }
    return p;
}

// Writes the text and its terminator from p on, into at least kTextRoom bytes; returns the
// terminator.
constexpr std::size_t kTextRoom = COORDINATE_SLOT_SIZE;

char* WriteAnyText(char* p, double value) {
    if (std::isnan(value)) {
        std::memcpy(p, "nan", 3);
        p += 3;
    } else {
        // Without a branch: the signs of a table's coordinates follow no pattern.
        *p = '-';
        p += value < 0.0 ? 1 : 0;
        const double a = std::fabs(value);
        if (std::isinf(a)) {
            std::memcpy(p, "inf", 3);
            p += 3;
        } else {
            p = WriteMagnitude(p, a);
        }
    }
    *p = '\0';
    return p;
}

// WriteAnyText's result, into at least kTextRoom bytes (the ones after the terminator may
// change too); returns the text's length.
std::size_t WriteText(char* p, double value) {
    if (WholeCoordinateTexts::Get().Copy(value, p)) {
        return static_cast<unsigned char>(p[WholeCoordinateTexts::kLengthAt]);
    }
    return static_cast<std::size_t>(WriteAnyText(p, value) - p);
}

}  // namespace

WholeCoordinateTexts::WholeCoordinateTexts() : texts_{} {
    for (int n = 1 - kPast; n < kPast; ++n) {
        char* const text = texts_[n + kPast - 1];
        text[kLengthAt] = static_cast<char>(WriteAnyText(text, n) - text);
    }
}

const WholeCoordinateTexts& WholeCoordinateTexts::Get() {
    static const WholeCoordinateTexts texts;
    return texts;
}

std::size_t FormatCoordinate(double value, char* out, std::size_t capacity) {
    // Straight into a buffer with room for the whole-word copies, so that nothing written in
    // pieces is read back at once as a whole, which would stall the copy.
    if (capacity >= kTextRoom) return WriteText(out, value);
    char text[kTextRoom];
    const std::size_t length = WriteText(text, value);
    if (length < capacity) {
        std::memcpy(out, text, length + 1);
        return length;
    }
    if (capacity > 0) {
        out[0] = '\0';
    }
    return 0;
}

void FormatCoordinate(double value, char* szTEMP) { FormatCoordinate(value, szTEMP, 100); }
