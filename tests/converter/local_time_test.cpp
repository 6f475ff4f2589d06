// The cached local-time conversions against mktime and localtime, in zones with awkward changes.
#include "base/local_time.h"

#include "support/portable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>

namespace kurvilo {
namespace {

#ifdef _WIN32
// The Windows C library reads no zone names from TZ: the tests run in the system's zone.
constexpr const char* zones[] = {nullptr};
#else
// Zones whose changes are not the plain hour at night: half an hour (Lord Howe), two hours
// (Troll), negative summer time (Dublin), a skipped day (Apia), changes at midnight (Sao Paulo).
constexpr const char* zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Antarctica/Troll",
                                 "Europe/Dublin", "Pacific/Apia",     "America/Sao_Paulo",   "UTC"};
#endif

class InZone {
public:
    // No zone: the one in force stays.
    explicit InZone(const char* zone) : active_(zone != nullptr) {
        if (!active_) return;
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        kurvilo::test::set_env("TZ", zone);
        kurvilo::test::reread_time_zone();
    }
    ~InZone() {
        if (!active_) return;
        kurvilo::test::set_env("TZ", saved_);
        kurvilo::test::reread_time_zone();
    }

private:
    bool active_;
    std::string saved_ = "Europe/Berlin";
};

std::int64_t reference_mktime(const LocalTime& f) {
    std::tm tm{};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    return kurvilo::test::library_mktime_any_year(tm);
}

TEST(LocalClock, InstantEqualsMktime) {
    for (const char* zone : zones) {
        InZone in(zone);
        LocalClock clock;
        for (int year = 2009; year <= 2027; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 31; ++day)
                    for (int hour = 0; hour < 24; ++hour)
                        for (int minute : {0, 29, 30, 59}) {
                            const LocalTime f{year, month, day, hour, minute, minute % 60};
                            const std::int64_t got = clock.instant(f);
                            ASSERT_EQ(got, reference_mktime(f)) << (zone ? zone : "system zone") << " " << year << "-" << month << "-" << day
                                                                << " " << hour << ":" << minute;
                        }
    }
}

// A raw file from before 1970 (a gauge's or a climate record) read in time order: instants as
// mktime gives them, and back as localtime breaks them down.
TEST(LocalClock, DatesBefore1970EqualTheLibrary) {
    for (const char* zone : zones) {
        InZone in(zone);
        LocalClock clock;
        for (int year = 1900; year < 1970; ++year)
            for (int month = 1; month <= 12; ++month)
                for (int day = 1; day <= 31; day += 3)
                    for (int hour = 0; hour < 24; ++hour) {
                        const LocalTime f{year, month, day, hour, hour * 7 % 60, 0};
                        const std::int64_t t = clock.instant(f);
                        ASSERT_EQ(t, reference_mktime(f)) << (zone ? zone : "system zone") << " " << year << "-" << month
                                                          << "-" << day << " " << hour;
                        LocalTime got{};
                        std::tm tm{};
                        ASSERT_TRUE(clock.breakdown(t, got));
                        ASSERT_TRUE(kurvilo::test::local_tm(t, tm));
                        ASSERT_EQ((std::tuple{got.year, got.month, got.day, got.hour, got.minute, got.second}),
                                  (std::tuple{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}))
                            << (zone ? zone : "system zone") << " " << t;
                    }
    }
}

TEST(LocalClock, FieldsOutOfRangeCarryOver) {
    const LocalTime fields[] = {
        {2026, 3, 29, 1, 75, 0}, {2026, 2, 31, 12, 0, 0}, {2026, 13, 1, 0, 0, 0}, {2026, 0, 0, 0, 0, 0},
        {2026, 10, 25, -1, 0, 0}, {2026, 10, 25, 24, 0, 86400}, {0, 0, 0, 0, 0, 0}, {1969, 12, 31, 23, 59, 59},
        {2012, 10, 20, 0, 0, 0}, {2100, 2, 29, 0, 0, 0}, {1901, 12, 14, 0, 0, 0}, {2040, 6, 1, 12, 0, 0},
    };
    LocalClock clock;
    for (const LocalTime& f : fields)
        EXPECT_EQ(clock.instant(f), reference_mktime(f)) << f.year << "-" << f.month << "-" << f.day << " " << f.hour;
}

TEST(LocalClock, BreakdownEqualsLocaltime) {
    for (const char* zone : zones) {
        InZone in(zone);
        LocalClock clock;
        for (std::int64_t t = 1230000000; t < 1830000000; t += 1777) {
            for (std::int64_t u : {t, t + 1, t + 59}) {
                LocalTime got{};
                ASSERT_TRUE(clock.breakdown(u, got));
                const std::time_t tt = static_cast<std::time_t>(u);
                std::tm tm{};
                kurvilo::test::local_tm(tt, tm);
                ASSERT_EQ((std::tuple{got.year, got.month, got.day, got.hour, got.minute, got.second}),
                          (std::tuple{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}))
                    << (zone ? zone : "system zone") << " " << u;
            }
        }
    }
}

}  // namespace
}  // namespace kurvilo
