// Row parsing against the C library conversions that define the log format: the date scan
// against sscanf with the format built from the separator, value cells against strtod and
// strtof, and the cell walker over lines with empty and missing cells.
#include "logdata/row_parse.h"

#include "base/local_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace kurvilo {
namespace {

// The separator becomes part of the format, so ';' gives "%d.%d.%d;%d:%d:%d". A '%' joins the
// following "%d" into "%%d", a literal percent sign and the letter d: "20.10.2012%d:19:07" then
// gives hour 19 and minute 7, and the second is not read. A space or tab in the format matches a
// run of white space, including none.
RowDateTime library_scan(const std::string& line, char separator) {
    char format[32];
    std::snprintf(format, sizeof format, "%%d.%%d.%%d%c%%d:%%d:%%d", separator);
    // sscanf stops at the first mismatch and leaves the remaining fields alone, so they keep the
    // initial values of RowDateTime. The comparison therefore also covers what the scanner leaves
    // in fields it never reaches.
    RowDateTime f;
    std::sscanf(line.c_str(), format, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second);
    return f;
}

// A number of more than nine digits overflows int. The viewer keeps glibc's result for it (the
// saturated 64-bit value cut to 32 bits) on every platform; the Windows C library wraps it
// another way, so there the library is no oracle for such lines.
bool library_is_oracle(const std::string& line) {
#ifdef _WIN32
    std::size_t digits = 0;
    for (const char c : line) {
        // The count is of digits in a row, and leading zeros count too: a day written with more
        // than nine digits is skipped on Windows even if its value is only 20.
        digits = c >= '0' && c <= '9' ? digits + 1 : 0;
        if (digits > 9) return false;
    }
#else
    (void)line;
#endif
    return true;
}

// The checks do not stop at the first difference, so one bad line reports every field that is
// wrong. The separator is printed as its character code, since a tab or a space could not be seen
// in the message.
void expect_same_fields(const RowDateTime& got, const RowDateTime& expected, const std::string& line, char sep) {
    EXPECT_EQ(got.day, expected.day) << '"' << line << "\" sep " << int(sep);
    EXPECT_EQ(got.month, expected.month) << '"' << line << "\" sep " << int(sep);
    EXPECT_EQ(got.year, expected.year) << '"' << line << "\" sep " << int(sep);
    EXPECT_EQ(got.hour, expected.hour) << '"' << line << "\" sep " << int(sep);
    EXPECT_EQ(got.minute, expected.minute) << '"' << line << "\" sep " << int(sep);
    EXPECT_EQ(got.second, expected.second) << '"' << line << "\" sep " << int(sep);
}

// The long numbers sit around the 32-bit and 64-bit limits. 4294967316 is 2^32 + 20 and is cut to
// 20; 9223372036854775807 and anything above it saturates to the largest 64-bit value, whose low
// 32 bits are -1; the most negative 64-bit value is cut to 0.
TEST(RowDateTime, OddLinesScanAsSscanfDoes) {
    const std::vector<std::string> lines = {
        "20.10.2012;19:07:00;21.5",
        "5.1.2013;0:0:0",
        "05.01.2013;07:08:09",
        "  20. 10.\t2012; 19:07:00",
        "+20.+10.+2012;+19:+07:+00",
        "-1.-1.-1;-1:-1:-1",
        "20.10.2012;19",
        "20.10.2012;19:07",
        "20.10.2012;19:07:",
        "20.10.2012",
        "20.10",
        "20",
        "",
        "Datum;Zeit;T1",
        "20.10.2012 ;19:07:00",
        "20 .10.2012;19:07:00",
        "20,10,2012;19:07:00",
        "20.10.2012;19,07:00",
        "99999999999.1.2012;0:0:0",
        "4294967316.1.2012;0:0:0",
        "99999999999999999999999.1.2012;0:0:0",
        "-99999999999999999999999.1.2012;0:0:0",
        "-9223372036854775808.1.2012;0:0:0",
        "9223372036854775807.1.2012;0:0:0",
        "9223372036854775808.1.2012;0:0:0",
        "92233720368547758070.1.2012;0:0:0",
        "-92233720368547758090.1.2012;0:0:0",
        "18446744073709551617.1.2012;0:0:0",
        "0000000000000000000000020.10.2012;19:07:00",
        "20.10.2012;;19:07:00",
        "20.10.2012;19:07:00:55",
        "- 5.1.2013;0:0:0",
        "20.10.2012\t19:07:00",
        "20.10.2012 19:07:00",
        "20.10.2012  \t 19:07:00",
        "20.10.2012%19:07:00",
        "20.10.2012%d:19:07",
        "20.10.2012.19:07:00",
        "20.10.2012:19:07:00",
        "20.10.201219:07:00",
        "20.10.2012519:07:00",
    };
    // Several of these also have a meaning inside a number or the format. With '5',
    // "20.10.2012519:07:00" gives the year 2012519, because the number takes all the digits first
    // and leaves no 5 to match as separator.
    const char separators[] = {';', ',', '\t', ' ', '%', '.', ':', '5', 'd'};
    for (char sep : separators) {
        for (const std::string& line : lines) {
            if (!library_is_oracle(line)) continue;
            expect_same_fields(scan_row_date_time(line, sep), library_scan(line, sep), line, sep);
        }
    }
}

// The seed is fixed, so a failure comes back on the next run with the same standard library. The
// alphabet holds only characters that matter to the scan, with the point, semicolon and colon
// doubled so that more lines get past the first field.
TEST(RowDateTime, RandomLinesScanAsSscanfDoes) {
    std::mt19937 random(42);
    const std::string alphabet = "0123456789..;;::,-+ \t%9";
    std::uniform_int_distribution<std::size_t> length(0, 28), pick(0, alphabet.size() - 1);
    const char separators[] = {';', ',', '\t', ' ', '%', ':'};
    for (int i = 0; i < 200000; ++i) {
        std::string line;
        const std::size_t n = length(random);
        for (std::size_t k = 0; k < n; ++k) line += alphabet[pick(random)];
        const char sep = separators[static_cast<std::size_t>(i) % std::size(separators)];
        if (!library_is_oracle(line)) continue;
        const RowDateTime got = scan_row_date_time(line, sep);
        const RowDateTime expected = library_scan(line, sep);
        // One byte comparison decides for each of the 200000 lines; the fields are compared by
        // name only after a difference. The test then ends, so that a single error does not flood
        // the output.
        if (std::memcmp(&got, &expected, sizeof got) != 0) {
            expect_same_fields(got, expected, line, sep);
            return;
        }
    }
}

TEST(RowDateTime, CommasAsPointsReadTheDateAfterTranslation) {
    EXPECT_EQ(scan_row_date_time("20,10,2012;19:07:00", ';', true).year, 2012);
    // Without the translation the scan stops at the comma after the day 20, so the month is still
    // at its initial 0.
    EXPECT_EQ(scan_row_date_time("20,10,2012;19:07:00", ';', false).month, 0);
    const RowInstants both = row_instants("20,10,2012;19:07:00", ';');
    // The untranslated reading has no month or year and so gives no instant, while the translated
    // one equals the same line written with points.
    EXPECT_EQ(both.plain, std::nullopt);
    EXPECT_EQ(both.translated, row_instant("20.10.2012;19:07:00", ';'));
    // The comma here stands in a value cell behind the time, so translating it must not change the
    // instant.
    const RowInstants same = row_instants("20.10.2012;19:07:00;1,5", ';');
    EXPECT_EQ(same.plain, same.translated);
}

TEST(RowInstant, IsMktimeOfTheScannedFields) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 112 and 9 mean October 2012.
    tm.tm_year = 112;
    tm.tm_mon = 9;
    tm.tm_mday = 20;
    tm.tm_hour = 19;
    tm.tm_min = 7;
    // A negative value makes mktime find out for itself whether daylight saving time applies on
    // that date.
    tm.tm_isdst = -1;
    const Instant expected = std::mktime(&tm);
    EXPECT_EQ(row_instant("20.10.2012;19:07:00;21.5", ';'), expected);
    // A time without seconds counts as second 0 and still gives an instant; only the fields of the
    // date and the hour and minute are present here.
    EXPECT_EQ(row_instant("20.10.2012;19:07", ';'), expected);
    EXPECT_EQ(row_instant("20.10.2012,19:07:00", ','), expected);
    EXPECT_EQ(row_instant("Datum;Zeit;T1", ';'), std::nullopt);
    EXPECT_EQ(row_instant("", ';'), std::nullopt);
}

// strtod's answer and whether it read a number.
struct Library {
    double value;
    bool read;
};
// strtod returns 0 both for "0" and for "abc". The end pointer tells them apart: it stays at the
// start of the text when nothing was converted.
Library library_strtod(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return {value, end != text.c_str()};
}

// Any NaN matches any other, whatever its sign or payload. Everything else is compared by its
// bytes, so that -0 and 0 count as different, which == would not notice.
void expect_same_number(double got, double expected, const std::string& cell) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << cell;
        return;
    }
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << cell << ": " << got << " vs " << expected;
}

// Besides odd spellings, the list holds values at the edges of rounding and range.
// 9007199254740993 is 2^53 + 1, which no double can hold, and reads as 9007199254740992; a 1 with
// 399 zeros overflows to infinity; 3.4028235677973366e38 lies at about the midpoint between the
// largest float and 2^128.
const std::vector<std::string>& odd_cells() {
    static const std::vector<std::string> cells = {
        " 7", "-0", "1e3", "1.#IND00", "-1.#IND00", "inf", "-inf", "INFINITY", "nan", "-nan", "nan(123)", "0x1A",
        "0X1a.8p1", "0x", "", "abc", "21.5", "21.500000", "+5", ".5", "-.5", "5.", "-", "--1", "+-1", "1e400",
        "-1e400", "1e-400", "4.9e-324", "2.4703282292062327e-324", "00012", "1.5e", "1e+", "1e-5x", "  -12.5abc",
        "\t\n3", "1;2", "3.4028235677973366e38", "1.17549435e-38", "0.1", "123456789012345678901234567890",
        "9007199254740993", "1" + std::string(399, '0'), "0." + std::string(399, '1'), "987.250000", "#IN", "1 2",
    };
    return cells;
}

TEST(CellNumber, OddCellsReadAsStrtodReadsThem) {
    for (const std::string& cell : odd_cells()) {
        const Library expected = library_strtod(cell);
        // The start value is none of the numbers in the list, so a failed read that wrote
        // anything, even 0, would show up below.
        double got = -12345.0;
        EXPECT_EQ(cell_number(cell, false, got), expected.read) << cell;
        if (expected.read) {
            expect_same_number(got, expected.value, cell);
        } else {
            EXPECT_EQ(got, -12345.0) << cell << ": a failed read leaves the value";
        }
    }
}

// Reading a double first and narrowing it would round twice. The cell
// 1.00000005960464477539062500001 lies just above 1 + 2^-24, the midpoint between 1 and the next
// float, so strtof rounds up. Its nearest double is that midpoint itself, which narrowing would
// round to the even neighbour, 1.
TEST(CellNumber, SinglePrecisionReadsAsStrtof) {
    std::vector<std::string> cells = odd_cells();
    // Decimals halfway between two floats, where rounding through double would differ.
    cells.push_back("1.00000005960464477539062500001");
    cells.push_back("0.500000029802322387695312");
    // Slightly more than the largest float but nearer to it than to 2^128, so it must read as the
    // largest float and not as infinity.
    cells.push_back("3.4028235e38");
    cells.push_back("8.000001430511474");  // just below a halfway point that is its nearest double
    for (const std::string& cell : cells) {
        char* end = nullptr;
        const float expected = std::strtof(cell.c_str(), &end);
        float got = -1.0f;
        EXPECT_EQ(cell_number(cell, false, got), end != cell.c_str()) << cell;
        // Where strtof finds no number there is no value to compare; the check above has already
        // covered the return value.
        if (end == cell.c_str()) continue;
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << cell;
        } else {
            EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << cell;
        }
    }
}

// Without translation the number ends at the comma, so "21,5" reads as 21. With it, "1,2,3" reads
// as 1.2, because a second point ends the number, and "0x1A,8" reads as 26.5, because the 8 is a
// hexadecimal digit worth 8/16.
TEST(CellNumber, DecimalCommasReadAsPointsOnlyWhenAsked) {
    const struct {
        const char* cell;
        bool commas;
        double expected;
    } cases[] = {
        {"21,5", true, 21.5},  {"21,5", false, 21.0},   {"-0,25", true, -0.25},
        {",5", true, 0.5},     {"1,2,3", true, 1.2},     {"1,5e2", true, 150.0},
        {"0x1A,8", true, 26.5}, {" 7,5", true, 7.5},
    };
    for (const auto& c : cases) {
        double got = 0;
        EXPECT_TRUE(cell_number(c.cell, c.commas, got)) << c.cell;
        EXPECT_EQ(got, c.expected) << c.cell << (c.commas ? " with" : " without") << " commas";
    }
}

// Up to 25 digits are more than a double can hold, and exponents up to 330 either way go past its
// range of about 1e308, so exact rounding, overflow and underflow are all reached. Each cell has
// at least one digit and must therefore be read.
TEST(CellNumber, RandomDecimalsReadAsStrtod) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> digits(1, 25), digit(0, 9), exponent(-330, 330), form(0, 3);
    for (int i = 0; i < 100000; ++i) {
        std::string cell = (random() & 1) ? "-" : "";
        const int n = digits(random);
        // The place lies between 0 and n. At 0 the cell starts with the point, as in ".5"; at n
        // the loop below never reaches it and the cell stays a whole number.
        const int point = digits(random) % (n + 1);
        for (int k = 0; k < n; ++k) {
            if (k == point && form(random) != 0) cell += '.';
            cell += static_cast<char>('0' + digit(random));
        }
        if (form(random) == 0) cell += "e" + std::to_string(exponent(random));
        double got = 0;
        ASSERT_TRUE(cell_number(cell, false, got)) << cell;
        const double expected = std::strtod(cell.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << cell;
    }
}

TEST(CellNumber, RandomDecimalsReadInSinglePrecisionAsStrtof) {
    std::mt19937_64 random(8);
    std::uniform_int_distribution<int> digits(1, 20), digit(0, 9);
    for (int i = 0; i < 200000; ++i) {
        std::string cell;
        if (i % 2 == 0) {
            // Sixteen digits of the point halfway between two floats: often so close to it that the
            // nearest double is that point itself, from where rounding to even can go the wrong way.
            const int k = static_cast<int>(random() % 3);
            // The random part is a multiple of 2^-23, the spacing of floats from 1 to 2, so the
            // sum is exact. Scaling by 2^k with k from 0 to 2 spreads the values from 1 to just
            // under 8.
            const float low = std::ldexp(1.0f + static_cast<float>(random() % (1u << 23)) / (1u << 23), k);
            // The sum is formed in double, which holds the midpoint of two neighbouring floats
            // exactly; in float it would round to one of them.
            const double halfway = (static_cast<double>(low) + std::nextafter(low, 3e38f)) / 2;
            char text[64];
            // Fifteen decimals cut most midpoints short, since they can need 24, so the text lands
            // slightly above or below the midpoint and the right float depends on that small
            // difference.
            std::snprintf(text, sizeof text, "%.15f", halfway);
            cell = text;
        } else {
            const int n = digits(random);
            const int point = digits(random) % (n + 1);
            for (int k = 0; k < n; ++k) {
                if (k == point) cell += '.';
                cell += static_cast<char>('0' + digit(random));
            }
        }
        if (random() & 1) cell = "-" + cell;
        float got = 0;
        ASSERT_TRUE(cell_number(cell, false, got)) << cell;
        const float expected = std::strtof(cell.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << cell << ": " << got << " vs " << expected;
    }
}

// The marker is "#IN", in capitals and at any place in the cell. The check cannot be left to the
// number conversion: strtod reads "1.#IND00" as 1, so an invalid cell would pass for a value.
TEST(CellInvalid, AnyCellHoldingTheMarker) {
    EXPECT_TRUE(cell_is_invalid("1.#IND00"));
    EXPECT_TRUE(cell_is_invalid("-1.#IND00"));
    EXPECT_TRUE(cell_is_invalid("x#INy"));
    EXPECT_FALSE(cell_is_invalid("1.#ind00"));
    EXPECT_FALSE(cell_is_invalid("#I"));
    EXPECT_FALSE(cell_is_invalid("21.5"));
}

// The walker already stands on the first cell when it is built, so that cell is taken without a
// step and the result has one entry more than steps.
std::vector<std::string> walk(const std::string& line, char separator, int steps) {
    CellWalker cells(line, separator);
    std::vector<std::string> found = {std::string(cells.cell())};
    for (int i = 0; i < steps; ++i) found.emplace_back(cells.next_cell());
    return found;
}

// Stepping past the last cell is allowed and goes on giving empty cells, so a row with too few
// cells reads like one whose cells are empty. In "a;b;" the third cell is a real empty one and the
// fourth lies past the end; both come out the same.
TEST(CellWalker, SplitsAtTheSeparatorAndYieldsEmptyCellsPastTheEnd) {
    using Cells = std::vector<std::string>;
    EXPECT_EQ(walk("20.10.2012;19:07:00;21.5;20.9", ';', 4), (Cells{"20.10.2012", "19:07:00", "21.5", "20.9", ""}));
    EXPECT_EQ(walk("Datum;Zeit;A;;B", ';', 4), (Cells{"Datum", "Zeit", "A", "", "B"}));
    EXPECT_EQ(walk("a;b;", ';', 3), (Cells{"a", "b", "", ""}));
    EXPECT_EQ(walk("no separator", ';', 2), (Cells{"no separator", "", ""}));
    EXPECT_EQ(walk("", ';', 2), (Cells{"", "", ""}));
    EXPECT_EQ(walk("20.10.2012,19:07:00,21.5", ',', 3), (Cells{"20.10.2012", "19:07:00", "21.5", ""}));
    // A separator that does not occur in the line, even the zero character, leaves the whole line
    // as one cell.
    EXPECT_EQ(walk("a;b", '\0', 1), (Cells{"a;b", ""}));
}

// Three walkers go over the same line in step: one reads doubles while it walks, one reads floats,
// and the third finds the cell first and converts it afterwards. After each step they must agree
// on the number, on the cell and on whether another follows, so that a number ending in the middle
// of a cell, as in "1-2", does not leave a walker in the wrong place.
TEST(CellWalker, ReadingNumbersOnTheWayEqualsWalkingThenReading) {
    std::mt19937 random(9);
    const std::string alphabet = "0123456789..--,,;;;# eEx";
    for (int i = 0; i < 100000; ++i) {
        std::string line;
        const std::size_t n = random() % 40;
        for (std::size_t k = 0; k < n; ++k) line += alphabet[random() % alphabet.size()];
        const char sep = (i % 3 == 0) ? ',' : ';';
        const bool commas = decimal_commas(sep);
        CellWalker fused(line, sep), fused_float(line, sep), plain(line, sep);
        // Lines have at most 39 characters and often fewer than nine cells, so many of the eight
        // steps run past the end. The first cell is never read as a number, because each read
        // moves on first.
        for (int cell = 0; cell < 8; ++cell) {
            // Both sides start from the same value, so after a failed read the byte comparisons
            // below also prove that neither side wrote to its result.
            double a = -7, b = -7;
            float fa = -7, fb = -7;
            const bool read_a = fused.next_cell_number(commas, a);
            const bool read_fa = fused_float.next_cell_number(commas, fa);
            const bool read_b = cell_number(plain.next_cell(), commas, b);
            // This must follow the step above, as cell() gives the cell that next_cell() has just
            // reached. The result is not needed: whether a number was read does not depend on the
            // precision.
            cell_number(plain.cell(), commas, fb);
            ASSERT_EQ(read_a, read_b) << line << " cell " << cell;
            ASSERT_EQ(read_fa, read_b) << line << " cell " << cell;
            ASSERT_EQ(fused.cell(), plain.cell()) << line << " cell " << cell;
            ASSERT_EQ(fused_float.cell(), plain.cell()) << line << " cell " << cell;
            ASSERT_EQ(fused.has_next(), plain.has_next()) << line << " cell " << cell;
            // Comparing bytes works here without a special case for NaN, since the alphabet lacks
            // the letters to spell it; it also tells -0 from 0.
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << line << " cell " << cell;
            ASSERT_EQ(std::memcmp(&fa, &fb, sizeof fa), 0) << line << " cell " << cell;
        }
    }
}

}  // namespace
}  // namespace kurvilo

namespace kurvilo {
namespace {

// A time's fraction: 1 to 9 digits after a point (or a comma where the separator is not one),
// cut to the microsecond; anything else after the point makes the time unreadable.
TEST(RowInstant, FractionsOfASecond) {
    // The base to which each expected fraction is added. It has no fraction itself, so the cases
    // state only the microseconds.
    const Instant whole = *row_instant("20.10.2012;19:07:00", ';');
    const struct {
        const char* line;
        char separator;
        std::optional<std::int64_t> microseconds;  // after whole; none: no instant
    } cases[] = {
        {"20.10.2012;19:07:00.5;1", ';', 500000},
        {"20.10.2012;19:07:00.001;1", ';', 1000},
        {"20.10.2012;19:07:00.123;1", ';', 123000},
        {"20.10.2012;19:07:00.1234567;1", ';', 123456},    // cut, not rounded
        {"20.10.2012;19:07:00.999999999;1", ';', 999999},
        {"20.10.2012;19:07:00.000000001", ';', 0},
        {"20.10.2012;19:07:00,25;1,5", ';', 250000},
        {"20.10.2012;19:07:00.5 ;1", ';', 500000},
        {"20.10.2012;19:07:00", ';', 0},
        {"20.10.2012,19:07:00,25", ',', 0},                 // the comma separates the next cell
        {"20.10.2012,19:07:00.25,1", ',', 250000},
        {"20.10.2012\t19:07:00.75\t1", '\t', 750000},
        {"20.10.2012 19:07:00.75 1", ' ', 750000},
        {"20.10.2012.19:07:00.5", '.', 0},                  // the point separates the next cell
        {"20.10.2012;19:07:00.1234567890;1", ';', std::nullopt},  // ten digits
        {"20.10.2012;19:07:00.;1", ';', std::nullopt},
        {"20.10.2012;19:07:00.5x;1", ';', std::nullopt},
        {"20.10.2012;19:07:00.x;1", ';', std::nullopt},
        {"20.10.2012;19:07:00.5.5;1", ';', std::nullopt},
        {"20.10.2012;19:07:00,5,5;1", ';', std::nullopt},
        {"20.10.2012;19:07:00.-5;1", ';', std::nullopt},
    };
    for (const auto& c : cases) {
        // An unreadable fraction must cost the row its instant altogether; falling back to the
        // whole second would fail here.
        const std::optional<Instant> expected =
            c.microseconds ? std::optional<Instant>(whole + Instant::from_microseconds(*c.microseconds)) : std::nullopt;
        EXPECT_EQ(row_instant(c.line, c.separator), expected) << c.line;
        // Both readings must agree even for "19:07:00,25" with a semicolon as separator: a comma
        // before the fraction is accepted without translating commas to points.
        const RowInstants both = row_instants(c.line, c.separator);
        EXPECT_EQ(both.plain, expected) << c.line;
        EXPECT_EQ(both.translated, expected) << c.line;
    }
}

// The daylight-saving changes in Europe/Berlin with fractional rows on both sides: the skipped
// hour in spring joins 01:59:59.750 to 03:00:00.250 half a second later; in autumn 02:59:59.500
// lies in the first (summer) pass of the repeated hour, an hour and half a second before 03:00.
TEST(RowInstant, FractionsAcrossTheDaylightSavingChanges) {
    // Dereferencing needs a readable line, which all lines below are. The expected differences
    // hold only while the local time zone is Europe/Berlin.
    const auto at = [](const char* line) { return *row_instant(line, ';'); };
    EXPECT_EQ(at("25.03.2012;03:00:00.250") - at("25.03.2012;01:59:59.750"), Instant::from_microseconds(500000));
    EXPECT_EQ(at("28.10.2012;03:00:00") - at("28.10.2012;02:59:59.5"), Instant(3600) + Instant::from_microseconds(500000));
    // Two milliseconds apart means that 02:00 is also placed in the first pass of the repeated
    // hour; in the second pass the difference would be an hour longer.
    EXPECT_EQ(at("28.10.2012;02:00:00.001") - at("28.10.2012;01:59:59.999"), Instant::from_microseconds(2000));
}

// The first accepted moment is the start of 1900, and a year of five digits is refused. Instants
// before 1970 are ordinary values, so a negative one must not be taken for a failed conversion.
TEST(RowInstant, DatesFrom1900On) {
    EXPECT_EQ(row_instant("31.12.1969;23:59:59", ';'), instant_from_local(1969, 12, 31, 23, 59, 59));
    // The fraction counts forward in time before 1970 too: half a second after 12:00:00, not
    // before it.
    EXPECT_EQ(row_instant("01.06.1955;12:00:00.5", ';'), instant_from_local(1955, 6, 1, 12, 0, 0, 500000));
    EXPECT_TRUE(row_instant("01.01.1900;00:00:00", ';').has_value());
    EXPECT_EQ(row_instant("31.12.1899;23:59:59", ';'), std::nullopt);
    EXPECT_EQ(row_instant("01.01.10000;00:00:00", ';'), std::nullopt);
}

}  // namespace
}  // namespace kurvilo
