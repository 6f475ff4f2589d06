// The cached local-time conversions against the C library itself: mktime for local dates and
// times (the daylight-saving change days of Europe/Berlin quarter hour by quarter hour, random
// dates, on several threads at once, fields out of range), localtime for the breakdown.
#include "base/local_time.h"

#include "support/portable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace kurvilo {
namespace {

// What mktime gives, or none for a local time outside the years 1900 to 9999 or one mktime
// cannot represent.
std::optional<Instant> library_instant(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm = test::local_fields(year, month, day, hour, minute, second);
    std::int64_t t = test::library_mktime_any_year(tm);
#ifdef _WIN32
    // The Windows C library gives a local time that occurs twice (the hour repeated when
    // daylight saving ends) its later instant; the viewer keeps glibc's earlier one everywhere.
    std::tm normal_time = tm;
    normal_time.tm_isdst = 0;
    std::tm summer_time = normal_time;
    summer_time.tm_isdst = 1;
    const std::int64_t standard = test::library_mktime_any_year(normal_time),
                       daylight = test::library_mktime_any_year(summer_time);
    if (standard != daylight && normal_time.tm_hour == summer_time.tm_hour &&
        normal_time.tm_min == summer_time.tm_min && normal_time.tm_mday == summer_time.tm_mday) {
        t = std::min(standard, daylight);
    }
#endif
    const int normal_year = tm.tm_year + 1900;
    if (normal_year < 1900 || normal_year > 9999) return std::nullopt;
    return Instant(t);
}

// mktime guesses the offset of an ambiguous hour from its previous call; reading rows in time
// order means that call was earlier the same day. Give it that history.
std::optional<Instant> library_instant_in_day_order(int year, int month, int day, int hour, int minute, int second) {
    library_instant(year, month, day, 0, 0, 0);
    return library_instant(year, month, day, hour, minute, second);
}

struct Day {
    int year, month, day;
};

TEST(LocalTime, EveryQuarterHourOfTheDaylightSavingChangeDaysEqualsMktime) {
    // Also changes before 1970: 1916's at midnight in the zone's history, 1955's by the rule of
    // today (which a zone without history, as on Windows, applies to every year).
    const Day days[] = {{2024, 3, 31}, {2024, 10, 27}, {2012, 3, 25}, {2012, 10, 28}, {1996, 10, 27},
                        {2099, 3, 29}, {1916, 4, 30}, {1955, 3, 27}, {1955, 10, 30}};
    for (const Day& d : days) {
        for (int minutes = 0; minutes < 24 * 60; minutes += 15) {
            const int hour = minutes / 60, minute = minutes % 60;
            // Ascending, as a log is read: the library's previous call is the quarter hour before.
            const std::optional<Instant> expected = library_instant(d.year, d.month, d.day, hour, minute, 0);
            EXPECT_EQ(instant_from_local(d.year, d.month, d.day, hour, minute, 0), expected)
                << d.day << "." << d.month << "." << d.year << " " << hour << ":" << minute;
        }
    }
}

TEST(LocalTime, RandomDatesFrom1970To2100EqualMktime) {
    std::mt19937 random(20121020);
    std::uniform_int_distribution<int> year(1970, 2100), far_year(2100, 9999), month(1, 12), day(1, 31),
        hour(0, 23), sixty(0, 59);
    for (int i = 0; i < 24000; ++i) {
        // One date in six from the far years, where only the zone's standing rule applies.
        const int y = i % 6 == 5 ? far_year(random) : year(random);
        const int mo = month(random), d = day(random), h = hour(random), mi = sixty(random), s = sixty(random);
        ASSERT_EQ(instant_from_local(y, mo, d, h, mi, s), library_instant_in_day_order(y, mo, d, h, mi, s))
            << d << "." << mo << "." << y << " " << h << ":" << mi << ":" << s;
    }
}

// The chart's workers convert at once, sharing the hours they meet: every thread still gets
// what mktime gives, hours that share a slot of the cache (years apart) included.
TEST(LocalTime, ThreadsConvertingAtOnceEachGetWhatMktimeGives) {
    struct Case {
        int year, month, day, hour, minute, second;
        std::optional<Instant> expected;
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> year(1970, 2060), month(1, 12), day(1, 28), hour(0, 23), sixty(0, 59);
    std::vector<Case> cases;
    for (int i = 0; i < 4000; ++i) {
        const int y = year(random), mo = month(random), d = day(random), h = hour(random), mi = sixty(random);
        cases.push_back({y, mo, d, h, mi, 0, library_instant_in_day_order(y, mo, d, h, mi, 0)});
    }
    std::vector<int> wrong(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&cases, &wrong, t] {
            // Each thread in its own order, so that they meet new hours at different times.
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const Case& c = cases[(k * (2 * t + 1) + t * 997) % cases.size()];
                if (instant_from_local(c.year, c.month, c.day, c.hour, c.minute, c.second) != c.expected) ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t t = 0; t < wrong.size(); ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(LocalTime, FieldsOutOfRangeAreCarriedOverAsMktimeDoes) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    const Case cases[] = {
        {2013, 1, 32, 0, 0, 0},   {2013, 13, 1, 0, 0, 0},  {2013, 0, 1, 0, 0, 0},     {2013, 2, 29, 0, 0, 0},
        {2013, 1, 0, 0, 0, 0},    {2013, 1, 1, 24, 0, 0},  {2013, 1, 1, 0, 60, 60},   {2013, 1, 1, -1, 0, 0},
        {2012, -25, 1, 0, 0, 0},  {2013, 1, 1, 0, 0, 86400 * 400}, {2024, 3, 31, 2, 30, 0}, {2024, 3, 30, 26, 30, 0},
        {2024, 10, 27, 3, -30, 0}, {1970, 1, 1, 0, 59, 59}, {1970, 1, 1, 1, 0, 0},   {1969, 12, 31, 23, 59, 59},
        {1969, 13, 1, 1, 0, 0},   {0, 0, 0, 0, 0, 0},      {2500, 1, 1, 0, 0, 0},     {9999, 12, 31, 23, 59, 59},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(instant_from_local(c.year, c.month, c.day, c.hour, c.minute, c.second),
                  library_instant_in_day_order(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.day << "." << c.month << "." << c.year << " " << c.hour << ":" << c.minute << ":" << c.second;
    }
}

// Instants run from the year 1900 to the year 9999; before 1970 they are negative, and the last
// second of 1969 (mktime's own error mark) is an instant like any other.
TEST(LocalTime, InstantsRunFrom1900To9999AndNoneMarksTheRest) {
    EXPECT_EQ(instant_from_local(1970, 1, 1, 0, 59, 59), Instant(-1));  // 23:59:59 UTC the day before
    EXPECT_EQ(instant_from_local(1969, 12, 31, 23, 59, 59), Instant(-3601));
    EXPECT_EQ(instant_from_local(1970, 1, 1, 0, 30, 0), Instant(-1800));
    EXPECT_EQ(instant_from_local(1970, 1, 1, 1, 0, 0), Instant(0));
    EXPECT_EQ(instant_from_local(1900, 1, 1, 0, 0, 0), library_instant(1900, 1, 1, 0, 0, 0));
    EXPECT_TRUE(instant_from_local(1900, 1, 1, 0, 0, 0).has_value());
    EXPECT_EQ(instant_from_local(1899, 12, 31, 23, 59, 59), std::nullopt);
    EXPECT_EQ(instant_from_local(-2147483647 - 1, 1, 1, 0, 0, 0), std::nullopt);
    // Instants end with the year 9999.
    EXPECT_EQ(instant_from_local(9999, 12, 31, 23, 59, 60), std::nullopt);
    EXPECT_EQ(instant_from_local(30000, 6, 1, 12, 0, 0), std::nullopt);
    EXPECT_EQ(instant_from_local(2147483647, 12, 31, 23, 59, 59), std::nullopt);
    EXPECT_EQ(instant_from_local(1955, 6, 1, 12, 0, 0, 250000)->microseconds,
              library_instant(1955, 6, 1, 12, 0, 0)->microseconds + 250000);
}

// Every hour from 1900 to 1970 as mktime gives it, in every zone the tests meet.
TEST(LocalTime, DatesBefore1970EqualMktime) {
    std::mt19937 random(1950);
    std::uniform_int_distribution<int> year(1900, 1969), month(1, 12), day(1, 28), hour(0, 23), sixty(0, 59);
    for (int i = 0; i < 20000; ++i) {
        const int y = year(random), mo = month(random), d = day(random), h = hour(random), mi = sixty(random);
        ASSERT_EQ(instant_from_local(y, mo, d, h, mi, 0), library_instant_in_day_order(y, mo, d, h, mi, 0))
            << d << "." << mo << "." << y << " " << h << ":" << mi;
    }
}

void expect_breakdown_equals_localtime(std::int64_t instant) {
    const std::time_t t = static_cast<std::time_t>(instant);
    std::tm tm{};
    const LocalTime local = local_time_of(instant);
    ASSERT_TRUE(test::local_tm(t, tm)) << instant;
    EXPECT_EQ(local.year, tm.tm_year + 1900) << instant;
    EXPECT_EQ(local.month, tm.tm_mon + 1) << instant;
    EXPECT_EQ(local.day, tm.tm_mday) << instant;
    EXPECT_EQ(local.hour, tm.tm_hour) << instant;
    EXPECT_EQ(local.minute, tm.tm_min) << instant;
    EXPECT_EQ(local.second, tm.tm_sec) << instant;
}

TEST(LocalTime, BreakdownEqualsLocaltimeAcrossTheChangesAndAtRandom) {
    for (std::int64_t start : {whole_seconds(*library_instant(2024, 3, 30, 12, 0, 0)),
                               whole_seconds(*library_instant(2024, 10, 26, 12, 0, 0))}) {
        for (std::int64_t t = start; t < start + 2 * 86400; t += 450) expect_breakdown_equals_localtime(t);
    }
    std::mt19937_64 random(5);
    std::uniform_int_distribution<std::int64_t> instant(-86400 * 365, whole_seconds(*library_instant(2100, 12, 31, 0, 0, 0)));
    for (int i = 0; i < 20000; ++i) expect_breakdown_equals_localtime(instant(random));
    std::uniform_int_distribution<std::int64_t> any_instant(whole_seconds(*library_instant(1900, 1, 1, 0, 0, 0)),
                                                            whole_seconds(*library_instant(9999, 12, 31, 23, 59, 59)));
    for (int i = 0; i < 20000; ++i) expect_breakdown_equals_localtime(any_instant(random));
}

// Europe/Berlin is on UTC+1 in these Januaries, in the zone's history and in a standing rule
// alike: instants at both ends of the years, apart from what the library says.
TEST(LocalTime, JanuaryInstantsAtBothEndsOfTheYears) {
    const struct {
        LocalTime local;
        std::int64_t instant;
    } cases[] = {
        {{1900, 1, 1, 0, 0, 0}, -2208992400},
        {{1955, 1, 15, 12, 30, 5}, -472134595},
        {{1969, 12, 31, 23, 0, 0}, -7200},
        {{3000, 12, 31, 23, 59, 59}, 32535212399},
        {{3001, 1, 1, 0, 0, 0}, 32535212400},
        {{9999, 12, 31, 23, 59, 59}, 253402297199},
    };
    for (const auto& c : cases) {
        const LocalTime& l = c.local;
        EXPECT_EQ(instant_from_local(l.year, l.month, l.day, l.hour, l.minute, l.second), Instant(c.instant)) << c.instant;
        const LocalTime back = local_time_of(c.instant);
        EXPECT_EQ((std::tuple{back.year, back.month, back.day, back.hour, back.minute, back.second}),
                  (std::tuple{l.year, l.month, l.day, l.hour, l.minute, l.second})) << c.instant;
    }
}

TEST(LocalTime, BreakdownRoundTripsThroughTheInstant) {
    const Instant t = *instant_from_local(2012, 10, 20, 19, 7, 0);
    const LocalTime local = local_time_of(t);
    EXPECT_EQ(local.day, 20);
    EXPECT_EQ(local.month, 10);
    EXPECT_EQ(local.year, 2012);
    EXPECT_EQ(local.hour, 19);
    EXPECT_EQ(local.minute, 7);
    EXPECT_EQ(local.second, 0);
}

}  // namespace
}  // namespace kurvilo
