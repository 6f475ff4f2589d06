/*
 * Holds the text scans and number writers to what the C library does with the same input. The
 * c_scan helpers turn sscanf's result into an optional, so the loops compare both sides directly
 * and a failed read must fail on both. Out-of-range numbers, infinities and NaN are kept out of
 * the loops and checked against literals.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kurvilo {
namespace {

// The C library's own conversions are the reference; the test process runs in the "C" locale.
std::optional<int> c_scan_int(const std::string& text) {
    int value = 0;
    // A mismatch such as "x1" returns 0 and empty text returns EOF, which is negative, so only 1
    // means a value was stored.
    if (std::sscanf(text.c_str(), "%d", &value) != 1) return std::nullopt;
    return value;
}
std::optional<double> c_scan_double(const std::string& text) {
    double value = 0;
    if (std::sscanf(text.c_str(), "%lf", &value) != 1) return std::nullopt;
    return value;
}
std::optional<float> c_scan_float(const std::string& text) {
    float value = 0;
    // Converts the text straight to float; narrowing c_scan_double's result could round twice.
    if (std::sscanf(text.c_str(), "%f", &value) != 1) return std::nullopt;
    return value;
}
std::optional<unsigned> c_scan_hex(const std::string& text) {
    unsigned value = 0;
    if (std::sscanf(text.c_str(), "%x", &value) != 1) return std::nullopt;
    return value;
}

TEST(FieldText, IntegersReadLikeScanf) {
    // Reading stops at the first character that does not fit: "90x" gives 90 and "3.9" gives 3.
    for (const std::string text : {"90x", "  -12", "+7", "\t42 ", "-", "", "x1", "- 5", "2147483647",
                                   "-2147483648", "007", "3.9"}) {
        EXPECT_EQ(scan_int(text), c_scan_int(text)) << '"' << text << '"';
    }
}

TEST(FieldText, RealNumbersReadLikeScanf) {
    for (const std::string text : {"2,5", "  -3.25e2x", "+.5", ".", "", "abc", "1e", "1e+", "5.", "-0",
                                   "--5", "+-5", "0x1p4", "0x.8", "0x", "0xg", "1.5E-3", "  7", "12345678.9",
                                   "0.1", "3.4028234e38"}) {
        EXPECT_EQ(scan_double(text), c_scan_double(text)) << '"' << text << '"';
        EXPECT_EQ(scan_float(text), c_scan_float(text)) << '"' << text << '"';
    }
}

TEST(FieldText, HexReadsLikeScanf) {
    // A sign is accepted: "-1" wraps round to 0xFFFFFFFF, while "12g4" ends at the g as 0x12.
    for (const std::string text : {"ff", "FF", "0xff", "0X1a", "0x", "0xg", "zz", " 1A", "000000FF", "-1", "+10",
                                   "ffffffff", "12g4", ""}) {
        EXPECT_EQ(scan_hex(text), c_scan_hex(text)) << '"' << text << '"';
    }
}

// Where scanf's result is undefined or unusable, the fields fail safe.
TEST(FieldText, OutOfRangeNumbersFailSafe) {
    EXPECT_EQ(scan_int("99999999999"), 2147483647);
    EXPECT_EQ(scan_int("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(scan_hex("123456789ab"), 0xFFFFFFFFu);
    EXPECT_EQ(scan_double("inf"), std::nullopt);
    EXPECT_EQ(scan_double("-nan"), std::nullopt);
    EXPECT_EQ(scan_double("1e400"), std::nullopt);
    // Finite as a double but above the largest float, about 3.4e38.
    EXPECT_EQ(scan_float("1e39"), std::nullopt);
}

TEST(FieldText, NumbersWrittenLikePrintf) {
    for (const double value : {0.0, -0.0, 2.5, -1.0 / 3.0, 1e300, 5e-7, 123456.1234565, 360.0}) {
        // 1e300 prints 301 digits, the point and six decimals, 308 characters before the
        // terminator.
        char expected[400];
        std::snprintf(expected, sizeof expected, "%f", value);
        EXPECT_EQ(fixed6_text(value), expected);
    }
    EXPECT_EQ(hex8_text(255), "000000FF");
    EXPECT_EQ(hex8_text(0xABCDEF), "00ABCDEF");
    EXPECT_EQ(int_text(-2147483647 - 1), "-2147483648");
}

}  // namespace
}  // namespace kurvilo
