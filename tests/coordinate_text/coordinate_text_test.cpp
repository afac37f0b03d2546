/*
 * Checks the text FormatCoordinate produces for a double in two ways. Tables of literal values pin
 * down the short forms, the carries and the extremes, while Reference works out the expected text
 * separately from the exact decimal digits and is compared over random doubles, rounding
 * boundaries and small whole numbers. Both go through Text, which uses the form without a size;
 * the form that takes a size has a test of its own.
 */
#include "app/coordinate_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

std::string Text(double value) {
    char szTEMP[100];
    // Filled with a non-zero byte so that a place FormatCoordinate leaves unwritten cannot pass
    // for the terminator.
    std::memset(szTEMP, 'x', sizeof szTEMP);
    FormatCoordinate(value, szTEMP);
    return szTEMP;
}

struct Row {
    double value;
    const char* text;
};

void ExpectRows(const Row* begin, const Row* end) {
    for (const Row* r = begin; r != end; ++r) {
        EXPECT_EQ(Text(r->value), r->text) << "value " << r->value;
    }
}

TEST(FormatCoordinate, WholeNumbersAsTheTableShowsThem) {
    // Two digits are kept, rounded half up: 105 has the digits 10 followed by a 5, so it becomes
    // 11 and shows as 1.1e+002.
    const Row rows[] = {
        {0, "0."},
        {7, "7."},
        {-7, "-7."},
        {10, "10"},
        {95, "95"},
        {99, "99"},
        {-42, "-42"},
        {100, "1.e+002"},
        {105, "1.1e+002"},
        {120, "1.2e+002"},
        {-250, "-2.5e+002"},
        {995, "1.e+003"},
        {999, "1.e+003"},
        {123456, "1.2e+005"},
        {2147483647, "2.1e+009"},
        {-2147483648.0, "-2.1e+009"},
        {0.5, "0.5"},
        {0.05, "5.e-002"},
        {1, "1."},
        {9, "9."},
        {149, "1.5e+002"},
        {144, "1.4e+002"},
        {9950, "1.e+004"},
        {1e16, "1.e+016"},
        // Whole numbers past 17 digits are first rounded to 17 digits, half up.
        {9223372036854775807.0, "9.2e+018"},
        {18446744073709549568.0, "1.8e+019"},
        {18446744073709551616.0, "1.8e+019"},
        {1.45e18, "1.5e+018"},
        {-1.44e18, "-1.4e+018"},
    };
    ExpectRows(std::begin(rows), std::end(rows));
}

TEST(FormatCoordinate, FixedFormBoundariesAndCarries) {
    // The form follows the size before rounding to two digits: 99.5 is below 100 and stays fixed
    // even though it shows as 100, while 100 itself takes an exponent. The point is likewise
    // settled beforehand, so 9.96 gives "10." and 10 gives "10".
    const Row rows[] = {
        {0.1, "0.1"},
        {0.09999999999999999, "1.e-001"},
        {std::nextafter(0.1, 1.0), "0.1"},
        {0.099, "9.9e-002"},
        {0.12, "0.12"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {0.996, "1."},
        {0.994, "0.99"},
        {1.05, "1.1"},
        {9.94, "9.9"},
        {9.96, "10."},
        {10.5, "11"},
        {99.4, "99"},
        {99.5, "100"},
        {-99.5, "-100"},
        {std::nextafter(100.0, 0.0), "100"},
        {std::nextafter(100.0, 200.0), "1.e+002"},
    };
    ExpectRows(std::begin(rows), std::end(rows));
}

TEST(FormatCoordinate, SeventeenDigitsComeFirstSoValuesJustBelowAFiveRoundUp) {
    // Each literal's double lies just below the decimal it is written as, but within half a
    // unit of its 17th digit, so it rounds as that decimal does: 1.45 is
    // 1.4499999999999999556 and gives 1.5, where rounding the exact value would give 1.4.
    const Row rows[] = {
        {1.45, "1.5"},          {1.95, "2."},           {0.105, "0.11"},
        {0.995, "1."},          {0.0115, "1.2e-002"},   {2.55e-5, "2.6e-005"},
        {1.05e-10, "1.1e-010"}, {2.05e300, "2.1e+300"}, {-1.45, "-1.5"},
    };
    ExpectRows(std::begin(rows), std::end(rows));
}

TEST(FormatCoordinate, ExtremesOfTheDoubleRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {DBL_MAX, "1.8e+308"},
        {-DBL_MAX, "-1.8e+308"},
        {DBL_MIN, "2.2e-308"},
        {std::numeric_limits<double>::denorm_min(), "4.9e-324"},
        {-std::numeric_limits<double>::denorm_min(), "-4.9e-324"},
        {1e-320, "1.e-320"},
        {1e-100, "1.e-100"},
        {9.96e99, "1.e+100"},
        {-0.0, "0."},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    ExpectRows(std::begin(rows), std::end(rows));
}

TEST(FormatCoordinate, BoundedFormReportsTheLengthOrThatItDidNotFit) {
    char out[COORDINATE_TEXT_SIZE];
    EXPECT_EQ(FormatCoordinate(-DBL_MAX, out, sizeof out), 9U);
    EXPECT_STREQ(out, "-1.8e+308");
    // The nine characters need a tenth byte for the terminator, so a size of 9 is refused with a
    // length of 0 and an empty string.
    EXPECT_EQ(FormatCoordinate(-DBL_MAX, out, 9), 0U);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(FormatCoordinate(7.0, out, 3), 2U);
    EXPECT_STREQ(out, "7.");
    EXPECT_EQ(FormatCoordinate(7.0, out, 2), 0U);
    EXPECT_EQ(FormatCoordinate(7.0, nullptr, 0), 0U);
}

// An independent reference: the exact decimal expansion of the double (glibc prints every
// digit at any precision), rounded with digit strings.
std::string Reference(double value) {
    if (value == 0.0) {
        return "0.";
    }
    char exact[1024];
    // No double has more than 767 significant digits, so 800 decimals lose nothing. The text is
    // one digit, a point, 800 digits and an 'e' at index 802, with the signed exponent from 803.
    // Adding 1 makes the value 0.d1d2... times 10^e, so 42 has e = 2.
    std::snprintf(exact, sizeof exact, "%.800e", std::fabs(value));
    std::string digits(1, exact[0]);
    digits += std::string(exact + 2, exact + 802);
    int e = std::atoi(exact + 803) + 1;

    // Looks at the first dropped digit alone, so d must be longer than keep. A carry through nines
    // adds a digit in front and drops one behind: "996" kept to 2 becomes "10" with the exponent
    // one higher.
    auto roundHalfUp = [](std::string& d, std::size_t keep, int& exponent) {
        const bool up = d[keep] >= '5';
        d.resize(keep);
        if (!up) {
            return;
        }
        std::size_t i = keep;
        while (i > 0 && d[i - 1] == '9') {
            d[--i] = '0';
        }
        if (i == 0) {
            d.insert(d.begin(), '1');
            d.pop_back();
            ++exponent;
        } else {
            ++d[i - 1];
        }
    };
    roundHalfUp(digits, 17, e);
    // Fixed form covers 0.1 up to just below 100. It is decided on e, before the second rounding
    // can raise the exponent in shownE.
    const bool exponential = e < 0 || e > 2;
    std::string kept = digits;
    int shownE = e;
    roundHalfUp(kept, 2, shownE);

    std::string text = value < 0 ? "-" : "";
    if (exponential) {
        text += kept.substr(0, 1) + "." + (kept[1] == '0' ? "" : kept.substr(1, 1));
        char exponent[16];
        std::snprintf(exponent, sizeof exponent, "e%c%03d", shownE - 1 < 0 ? '-' : '+',
                      std::abs(shownE - 1));
        return text + exponent;
    }
    // Value = kept * 10^(shownE - 2); written with 2 - e digits after the point.
    const long scaled = std::strtol(kept.c_str(), nullptr, 10) * (shownE > e ? 10 : 1);
    // For 9.96, e is 1 and kept carries to "10", so scaled is 100 with one decimal: "10" and "0",
    // whose zero is stripped to leave "10.". For 0.5, "50" is padded to "050" and splits into "0"
    // and "50".
    const int decimals = 2 - e;
    std::string whole = std::to_string(scaled);
    while (static_cast<int>(whole.size()) <= decimals) {
        whole.insert(whole.begin(), '0');
    }
    std::string fraction = whole.substr(whole.size() - decimals);
    whole.resize(whole.size() - decimals);
    while (!fraction.empty() && fraction.back() == '0') {
        fraction.pop_back();
    }
    return text + whole + (decimals > 0 ? "." + fraction : "");
}

TEST(FormatCoordinate, AgreesWithTheExactReferenceAcrossTheDoubles) {
    std::mt19937_64 random(20240601);
    // A failed assertion leaves just this lambda, so the loops go on and report further
    // mismatches.
    auto check = [](double v) { ASSERT_EQ(Text(v), Reference(v)) << std::hexfloat << v; };
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) {
            check(v);
        }
    }
    // The neighbours of the rounding boundaries d1 d2 . 5 x 10^k, where the two roundings
    // decide differently most often.
    std::uniform_int_distribution<int> power(-325, 308);
    std::uniform_int_distribution<int> leading(10, 99);
    for (int i = 0; i < 3000; ++i) {
        char decimal[32];
        // Drawing 14 and -3 gives "145e-3", halfway between 0.14 and 0.15. The ends of the power
        // range can give zero or infinity, which are skipped below.
        std::snprintf(decimal, sizeof decimal, "%d5e%d", leading(random), power(random));
        const double b = std::strtod(decimal, nullptr);
        if (b == 0.0 || !std::isfinite(b)) {
            continue;
        }
        check(b);
        check(std::nextafter(b, 0.0));
        // Doubling may overflow to infinity, which still points nextafter upwards.
        check(std::nextafter(b, 2.0 * b));
    }
    // Whole numbers, as the table shows them.
    for (int i = 0; i < 5000; ++i) {
        // The random shift spreads the values over different magnitudes; a shift of 0 can leave
        // the sign bit set, the one way to a negative number here.
        check(static_cast<double>(static_cast<std::int64_t>(random() >> (random() % 64))));
    }
}

// Small whole numbers take a shortcut of their own; the values just off them must not.
TEST(FormatCoordinate, SmallWholeNumbersAndTheirNeighboursAgreeWithTheExactReference) {
    for (int n = -1100; n <= 1100; ++n) {
        const double v = n;
        for (double w : {v, v + 0.5, std::nextafter(v, -2000.0), std::nextafter(v, 2000.0)}) {
            ASSERT_EQ(Text(w), Reference(w)) << std::hexfloat << w;
        }
    }
    // Converting the int 0 gives positive zero, so the loop does not reach this value.
    EXPECT_EQ(Text(-0.0), "0.");
}

}  // namespace
