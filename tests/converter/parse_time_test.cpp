// Reading a row's date and time by the time format's pattern.
#include "Rohwand.h"
#include "support/portable.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rohwand {
namespace {

using kurvilo::test::local_instant;

TEST(ParseTime, Patterns) {
    struct Row {
        const char* pattern;   // finished: the separator appended
        const char* text;
        std::int64_t expected;
        const char* rest;
        bool incomplete = false;   // a date or time part's delimiter was missing
    };
    const Row rows[] = {
        {"T.M.J h:m:s;", "21.12.2026 13:05:09;1.5;2;", local_instant(2026, 12, 21, 13, 5, 9), "1.5;2;"},
        {"T.M.J h:m:s;", "1.2.26 3:4:5;", local_instant(2026, 2, 1, 3, 4, 5), ""},             // two-digit year
        {"T.M.J h:m:s;;;", "21.12.2026 13:05:09;7;8;9;", local_instant(2026, 12, 21, 13, 5, 8), "9;"},
        {"h:m:s;", "13:05:09;1;", local_instant(2000, 1, 1, 13, 5, 9), "1;"},                   // no date: 1 January 2000
        {"h:m:s;", "10:75:00;", local_instant(2000, 1, 1, 11, 15, 0), ""},                      // minute 75 carries over
        {"T.M.J h:m:s;", "21.12.2026;5;", local_instant(2000, 12, 21, 0, 0, 2026), "5;", true},  // missing delimiters skipped
        {";T.M.J h:m:s;", "7;21.12.2026 13:05:09;", local_instant(2026, 12, 21, 13, 5, 9), ""},  // nothing before the first letter
        {"T.M.J h:m:s;", " 21. +12.-2026 13:05:09;", local_instant(-2026 + 2000, 12, 21, 13, 5, 9), ""},
        {"T1M;", "21.12;", local_instant(2000, 0, 2, 0, 0, 0), ""},                            // the delimiter ends the number
        {"T.M.J h:m:s;", "29.03.2026 02:30:00;", local_instant(2026, 3, 29, 2, 30, 0), ""},     // a time that does not exist
        {"T.M.J h:m:s;", "25.10.2026 02:30:00;", local_instant(2026, 10, 25, 2, 30, 0), ""},    // one that exists twice
        {"J-M-T_h-m-s\t", "2026-12-21_08-30-15.dat", local_instant(2026, 12, 21, 8, 30, 0), "15.dat", true},  // no tab: seconds stay 0
        // A character in apostrophes is a delimiter that ends its part: ISO 8601 times.
        {"J-M-T'T'h:m:s'Z',", "2010-01-01T13:05:09Z,5,", local_instant(2010, 1, 1, 13, 5, 9), "5,"},
        {"J-M-T'T'h:m:s,", "2010-01-01T13:05:09.750Z,5,", local_instant(2010, 1, 1, 13, 5, 9), "5,"},
        {"J-M-T'T'h:m:sZ,", "2010-01-01T13:05:09Z,5,", local_instant(2010, 1, 1, 13, 5, 0), "5,"},  // plain Z: the separator reads the seconds
        {"h'h'm'm's's';", "13h05m09s;1;", local_instant(2000, 1, 1, 13, 5, 9), "1;"},
        {"J-M-T'T';", "2010-06-01T13:05:09;1;", local_instant(2010, 6, 1, 0, 0, 0), "1;"},        // the time dropped
        // TTh: different letters touch, so the day is two digits and the hour one, which the T is not.
        {"J-M-TTh:m:s,", "2010-01-01T13:05:09,", local_instant(2010, 1, 1, 0, 5, 9), "", true},
        {"J-M-T h:m:s,", "2010-01-01T13:05:09,", local_instant(2010, 1, 1, 1, 5, 9), "", true},
        // Different letters touching: each part reads as many digits as it has letters.
        {"JJJJMMTT,", "19880329,316.1,", local_instant(1988, 3, 29, 0, 0, 0), "316.1,"},
        {"JJJJMMTThhmmss;", "19880329134509;1;", local_instant(1988, 3, 29, 13, 45, 9), "1;"},
        {"JJJJMMTT hh:mm:ss;", "19880329 13:45:09;1;", local_instant(1988, 3, 29, 13, 45, 9), "1;"},
        {"JJJJMMTT'T'hhmmss'Z',", "19880329T134509Z,1,", local_instant(1988, 3, 29, 13, 45, 9), "1,"},
        {"TTMMJJ;", "290388;", local_instant(2088, 3, 29, 0, 0, 0), ""},                        // 88 is 2088
        {"JMT;", "8329;", local_instant(2008, 3, 2, 0, 0, 0), ""},                                // one digit each; 9 goes
        {"JJJJMMTT,", "198803291,5,", local_instant(1988, 3, 29, 0, 0, 0), "5,"},               // a digit more is dropped
        {"JJJJMMTT,", "198803,1,", local_instant(1988, 3, 1, 0, 0, 0), "1,", true},             // the day is missing
        {"JJJJMMTT,", "1988-03-29,1,", local_instant(1988, 1, 1, 0, 0, 0), "1,", true},         // no digits after the year
        {"JJJJMMTT,", " 19880329,1,", local_instant(2000, 1, 1, 0, 0, 0), "1,", true},          // digits only, no blanks
    };
    LocalClock clock;
    for (const Row& row : rows) {
        std::string text = row.text;
        const TimeRead read = ParseTime(compile_time_pattern(row.pattern), text.data(), text.data() + text.size(), clock);
        EXPECT_EQ(read.instant, row.expected) << row.pattern << " " << row.text;
        EXPECT_EQ(std::string(read.rest), row.rest) << row.pattern << " " << row.text;
        EXPECT_EQ(read.incomplete, row.incomplete) << row.pattern << " " << row.text;
    }
}

// The year a row lands in, after the +2000 for two-digit years and the carry-over of the other
// parts, against the C library's own breakdown of the instant.
TEST(ParseTime, YearTheRowLandsIn) {
    const std::pair<const char*, std::int64_t> rows[] = {
        {"21.12.2026 13:05:09;", 2026},
        {"1.1.99 0:0:0;", 2099},
        {"31.12.1899 23:59:59;", 1899},
        {"0.1.1900 0:0:0;", 1899},          // day 0: the last of December before
        {"1.13.1899 0:0:0;", 1900},         // month 13: January after
        {"31.12.9999 23:59:60;", 10000},    // second 60 carries into the next year
        {"31.12.9999 23:59:59;", 9999},
        {"19580329,316.1;", 55609},         // a compact date read as the day of January 2000
        {"1.1.-5 0:0:0;", 1995},            // -5 is 99 or less: 2000 added
        {"29.2.2023 0:0:0;", 2023},         // 1 March
        {"1.-11.2026 0:0:0;", 2025},        // month -11: January of the year before
        {"1.1.2026 -1:0:0;", 2025},
    };
    LocalClock clock;
    for (const auto& [text, year] : rows) {
        std::string line = text;
        const TimeRead read = ParseTime(compile_time_pattern("T.M.J h:m:s;"), line.data(), line.data() + line.size(), clock);
        EXPECT_EQ(read.year, year) << text;
        const auto t = static_cast<std::time_t>(kurvilo::whole_seconds(read.instant));
        std::tm tm{};
        if (year >= 1900 && year <= 9999 && kurvilo::test::local_tm(t, tm)) {
            EXPECT_EQ(tm.tm_year + 1900, year) << text;
        }
    }
}

// Apostrophes that do not enclose exactly one character are delimiters as any other: the pattern
// reads as it does with another delimiter in their place.
TEST(ParseTime, ApostrophesOutsideTheLiteralFormKeepTheirMeaning) {
    const std::pair<const char*, const char*> rows[] = {
        {"'TM';", "'7'8;"},
        {"T''M;", "21''12;"},
        {"'T.M.J h:m:s';", "'21.12.2026 13:05:09';"},
        {"T.M.J'h:m:s;", "21.12.2026'13:05:09;"},
        {"T.M.J h:m:s'", "21.12.2026 13:05:09'1'"},
    };
    LocalClock clock;
    const auto read = [&](std::string pattern, std::string text) {
        const TimeRead r = ParseTime(compile_time_pattern(pattern), text.data(), text.data() + text.size(), clock);
        return std::pair(r.instant, std::string(r.rest));
    };
    const auto replaced = [](std::string s) {
        std::replace(s.begin(), s.end(), '\'', '!');
        return s;
    };
    for (const auto& [pattern, text] : rows) {
        const auto [instant, rest] = read(pattern, text);
        EXPECT_EQ(std::pair(instant, replaced(rest)), read(replaced(pattern), replaced(text))) << pattern << " " << text;
    }
}

}  // namespace
}  // namespace rohwand
