// The hand-made number reader and writer must give exactly what "%lf" reads and writes.
#include "Rohwand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#ifdef _WIN32
#include <charconv>
#endif

namespace rohwand {
namespace {

#ifdef _WIN32
// Compares strtod and write_fixed6 with sscanf and snprintf, on chosen edge cases and on large
// random samples. The reading tests pass each text through expect_reads_like_scanf, the writing
// tests each value through expect_writes_like_printf. The random generators have fixed seeds, so a
// failure can be repeated. On Windows std::from_chars serves as a second reference for plain
// decimals.
bool is_plain_decimal(const std::string& text) {
    return !text.empty() && text.find_first_not_of("-.0123456789") == std::string::npos;
}

// The correctly rounded value of a plain decimal at the start of field, as glibc reads it.
bool correctly_rounded(const std::string& field, double& value) {
    int used = 0;
    double scanned = 0.0;
    // "%n" stores how many characters were used and does not count in the result, so success is
    // still 1. For "1.5kW" it gives 3, and the number is cut to "1.5".
    if (std::sscanf(field.c_str(), "%lf%n", &scanned, &used) != 1) return false;
    const std::string number = field.substr(0, static_cast<std::size_t>(used));
    // Texts with an exponent, 0x, inf or nan get no second reference and must match sscanf.
    if (!is_plain_decimal(number)) return false;
    return std::from_chars(number.data(), number.data() + number.size(), value).ec == std::errc();
}
#endif

void expect_reads_like_scanf(const std::string& field) {
    // Both targets start with the same marker, so the comparison also shows that a failed read
    // leaves its target unchanged.
    double expected = -777.0;
    const bool expected_ok = std::sscanf(field.c_str(), "%lf", &expected) == 1;
    double got = -777.0;
    // With three arguments this is the program's own reader, not the C function of the same name.
    const bool ok = strtod(field.data(), field.data() + field.size(), got);
    ASSERT_EQ(ok, expected_ok) << field;
#ifdef _WIN32
    // The Windows C library rounds some decimals by a unit in the last place. The reader rounds
    // short ones correctly and leaves long ones to the library, so either value is right here.
    double correct = 0.0;
    if (ok && correctly_rounded(field, correct) && got == correct) expected = correct;
#endif
    // NaNs may differ in their bits, so only being one counts. For other values memcmp also tells
    // -0 from 0, which "==" would not.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(got)) << field;
    else
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << field << ": " << got << " vs " << expected;
}

TEST(NumberReading, SpecialForms) {
    const char* fields[] = {
        "1,5", "1.5", "-1.5", "-0", "0", "007", "5.", ".5", "-.5", ".", "-", "-.", "", "1e5", "1e", "1e+",
        "1E-3x", "0x1A", "0x", "-0x10", "00x1", "0x.8p1", "-inf", "-nan", "-infinity", "1.5kW", "12 13",
        "123456789012345678", "1234567890123456789", "12345678901234567890", "9007199254740993",
        "9007199254740992", "0.1234567890123456789012", "0.12345678901234567890123", "1e400", "-1e-400",
        "2.2250738585072011e-308", "4.9e-324", "179769313486231570000000000000000000000000000000000000",
    };
    for (const char* f : fields) expect_reads_like_scanf(f);
}

// Up to 11 digits on each side of the point. Either side may be empty, so "", "-" and "." come up
// too.
TEST(NumberReading, RandomDecimals) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        std::string f;
        if (random() % 3 == 0) f += '-';
        const int whole = static_cast<int>(random() % 12);
        const int fraction = static_cast<int>(random() % 12);
        for (int d = 0; d < whole; ++d) f += static_cast<char>('0' + random() % 10);
        if (random() % 4 != 0) {
            f += '.';
            for (int d = 0; d < fraction; ++d) f += static_cast<char>('0' + random() % 10);
        }
        // Reading must stop at a separator.
        if (random() % 8 == 0) f += ";7";
        expect_reads_like_scanf(f);
    }
}

void expect_writes_like_printf(double v) {
    // The largest double has 309 digits before the point; with sign, point, six decimals and the
    // closing zero that makes 318 bytes.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%lf", v);
    char got[fixed6_limit];
    ASSERT_EQ(std::string(got, write_fixed6(got, v)), expected) << v;
}

TEST(NumberWriting, SpecialValues) {
    const double values[] = {
        0.0, -0.0, 1.0, -1.0, 0.5e-6, 0.4e-6, -0.4e-6, 1.5e-6, 2.5e-6, 0.0078125, 0.0234375, -0.0078125,
        1.0 / 128 + 1, 999999.9999995, 999999999999.99, 1e12, -1e12, 123456.1234565,
        std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(), 1.79769e308, 4503599627370496.5,
    };
    for (double v : values) expect_writes_like_printf(v);
}

TEST(NumberWriting, RandomValues) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-12.0, 14.0);
    for (int i = 0; i < 300000; ++i) {
        double v = std::pow(10.0, exponent(random)) * (random() % 2 ? 1 : -1);
        // Whole numbers over 128 have at most seven decimals, and an odd numerator gives a 5 in
        // the seventh: 1/128 = 0.0078125 lies exactly between two six-decimal results.
        if (i % 3 == 0) v = static_cast<double>(static_cast<std::int64_t>(random() % 200000000) - 100000000) / 128.0;   // exact ties
        // Runs after the line above, so where i is divisible by 15 it rounds one of those ties.
        if (i % 5 == 0) v = std::round(v * 1e6) / 1e6;   // values written by the program itself
        expect_writes_like_printf(v);
    }
}

}  // namespace
}  // namespace rohwand
