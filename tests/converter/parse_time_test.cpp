// Reading a row's date and time by the time format's pattern.
#include "Rohwand.h"
#include "support/portable.h"

#include <gtest/gtest.h>

namespace rohwand {
namespace {

using kurvilo::test::local_instant;

TEST(ParseTime, Patterns) {
    struct Row {
        const char* pattern;   // finished: the separator appended
        const char* text;
        std::int64_t expected;
        const char* rest;
    };
    const Row rows[] = {
        {"T.M.J h:m:s;", "21.12.2026 13:05:09;1.5;2;", local_instant(2026, 12, 21, 13, 5, 9), "1.5;2;"},
        {"T.M.J h:m:s;", "1.2.26 3:4:5;", local_instant(2026, 2, 1, 3, 4, 5), ""},             // two-digit year
        {"T.M.J h:m:s;;;", "21.12.2026 13:05:09;7;8;9;", local_instant(2026, 12, 21, 13, 5, 8), "9;"},
        {"h:m:s;", "13:05:09;1;", local_instant(2000, 1, 1, 13, 5, 9), "1;"},                   // no date: 1 January 2000
        {"h:m:s;", "10:75:00;", local_instant(2000, 1, 1, 11, 15, 0), ""},                      // minute 75 carries over
        {"T.M.J h:m:s;", "21.12.2026;5;", local_instant(2000, 12, 21, 0, 0, 2026), "5;"},        // missing delimiters skipped
        {";T.M.J h:m:s;", "7;21.12.2026 13:05:09;", local_instant(2026, 12, 21, 13, 5, 9), ""},  // nothing before the first letter
        {"T.M.J h:m:s;", " 21. +12.-2026 13:05:09;", local_instant(-2026 + 2000, 12, 21, 13, 5, 9), ""},
        {"T1M;", "21.12;", local_instant(2000, 0, 2, 0, 0, 0), ""},                            // the delimiter ends the number
        {"T.M.J h:m:s;", "29.03.2026 02:30:00;", local_instant(2026, 3, 29, 2, 30, 0), ""},     // a time that does not exist
        {"T.M.J h:m:s;", "25.10.2026 02:30:00;", local_instant(2026, 10, 25, 2, 30, 0), ""},    // one that exists twice
        {"J-M-T_h-m-s\t", "2026-12-21_08-30-15.dat", local_instant(2026, 12, 21, 8, 30, 0), "15.dat"},  // no tab: seconds stay 0
    };
    LocalClock clock;
    for (const Row& row : rows) {
        std::string text = row.text;
        const TimeRead read = ParseTime(compile_time_pattern(row.pattern), text.data(), text.data() + text.size(), clock);
        EXPECT_EQ(read.instant, row.expected) << row.pattern << " " << row.text;
        EXPECT_EQ(std::string(read.rest), row.rest) << row.pattern << " " << row.text;
    }
}

}  // namespace
}  // namespace rohwand
