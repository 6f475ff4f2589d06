// One reading of a row's cells serves the summaries and the range scan: the double must be what
// "%lf" reads and the single what "%f" reads, also for decimals that lie exactly between two
// floats, beyond the floats' range, or in the gaps and marks of untidy cells.
#include "logdata/row_summary.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kurvilo::test {
namespace {

struct Expected {
    double value;
    float single;
    bool has_value;
};

Expected read_by_the_library(const std::string& cell) {
    Expected e{0, 0, false};
    const char* begin = cell.c_str();
    char* end = nullptr;
    e.value = std::strtod(begin, &end);
    e.has_value = end != begin && cell.find("#IN") == std::string::npos;
    e.single = std::strtof(begin, nullptr);
    return e;
}

TEST(RowValues, DoublesAndSinglesAreWhatTheLibraryReads) {
    std::vector<std::string> cells = {
        "16777217",             // halfway between two floats
        "16777219", "0.1", "1e39", "-1e39", "3.4028235677973366e38",  // just above the largest float
        "3.4028235e38", "1e-46", "1.4e-45", "7.0064923216240862e-46", "", "x", " 12.5", "1.#IND00",
        "-1.#IND00", "2,5", "nan", "inf", "-0", "123456789012345678901234567890"};
    std::mt19937_64 random(5);
    for (int i = 0; i < 20000; ++i) {
        // Floats and the points halfway between them, written with many digits.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        const double halfway = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, HUGE_VALF))) / 2;
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", i % 2 == 0 ? halfway : static_cast<double>(f) * 1.0000001);
        cells.push_back(text);
    }
    for (const std::string& cell : cells) {
        const std::string row = "1.1.2013;0:0:0;" + cell;
        std::vector<double> values;
        std::vector<unsigned char> flags;
        std::vector<float> singles;
        read_row_values(row, ';', 1, values, flags, &singles);
        std::string translated = cell;
        for (char& c : translated) if (c == ',') c = '.';
        const Expected e = read_by_the_library(translated);
        EXPECT_EQ((flags[0] & cell_has_value) != 0, e.has_value) << cell;
        if (!e.has_value) continue;
        EXPECT_EQ(std::memcmp(&values[0], &e.value, sizeof e.value), 0) << cell;
        EXPECT_EQ(std::memcmp(&singles[0], &e.single, sizeof e.single), 0) << cell << ": " << singles[0] << " " << e.single;
        EXPECT_EQ((flags[0] & cell_finite) != 0, std::isfinite(e.value)) << cell;
    }
}

}  // namespace
}  // namespace kurvilo::test
