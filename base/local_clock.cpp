// The clock for one reader: a plain local day is a straight line of seconds from its midnight,
// so one look at the library per day serves every row of it; other days and unusual fields go
// to mktime and localtime themselves.
#include "base/local_time.h"

#include "base/calendar.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace kurvilo {

namespace {

constexpr std::int64_t seconds_of_day(const std::tm& tm) {
    return tm.tm_hour * seconds_per_hour + tm.tm_min * 60 + tm.tm_sec;
}

bool offset_is(std::int64_t t, std::int64_t offset) {
    std::int64_t here;
    return utc_offset_at(t, here) && here == offset;
}

// Furthest a clock is set back at one change (two hours at Troll station; one hour almost
// everywhere). Local times that close to such a change occur twice; mktime must decide those.
constexpr std::int64_t set_back_reach = 3 * seconds_per_hour;

// One UTC offset from well before the day's midnight to well after its end: every local time
// of the day then exists once, at midnight plus its seconds.
bool is_plain_day(std::int64_t start, std::int64_t offset) {
    return offset_is(start - set_back_reach, offset) && offset_is(start, offset) &&
           offset_is(start + seconds_per_day - 1, offset) && offset_is(start + seconds_per_day + set_back_reach, offset);
}

bool is_leap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(std::int64_t year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

int clamp_to_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

// The day's cache is filled out of line, and the library is asked out of line, so that the
// call for each row of a plain day stays a few instructions without a stack frame.
[[gnu::noinline]] void LocalClock::start_instant_day(const LocalTime& f) {
    Day& d = instant_day_;
    d = Day{f.year, f.month, f.day, 0, false};
    const std::int64_t midnight_utc = days_from_civil(f.year, f.month, f.day) * seconds_per_day;
    std::int64_t offset;
    if (utc_offset_at(midnight_utc, offset)) {
        // The offset at UTC midnight may be the day's; if not, the one it leads to is.
        if (!offset_is(midnight_utc - offset, offset)) utc_offset_at(midnight_utc - offset, offset);
        d.start = midnight_utc - offset;
        d.plain = offset_is(d.start, offset) && is_plain_day(d.start, offset);
    }
}

// mktime itself; on Windows the same fields go by way of the shared helper, whose calendar
// cycles reach the years the Windows C library refuses, so that a raw file from the 1950s
// converts there too.
[[gnu::noinline]] std::int64_t LocalClock::library_instant(const LocalTime& f) {
    std::tm tm{};
    tm.tm_year = clamp_to_int(f.year - std::int64_t{1900});
    tm.tm_mon = clamp_to_int(f.month - std::int64_t{1});
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
#ifdef _WIN32
    const std::int64_t local = carried_local_seconds(std::int64_t{tm.tm_year} + 1900, std::int64_t{tm.tm_mon} + 1,
                                                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    const std::int64_t t = library_mktime(local);
    return t == no_seconds ? -1 : t;
#else
    return static_cast<std::int64_t>(std::mktime(&tm));
#endif
}

std::int64_t LocalClock::instant(const LocalTime& f) {
    const std::int64_t seconds = f.hour * seconds_per_hour + f.minute * std::int64_t{60} + f.second;
    const bool on_the_day = f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= days_in_month(f.year, f.month) &&
                            seconds >= 0 && seconds < seconds_per_day;
    if (on_the_day) {
        Day& d = instant_day_;
        if (f.day != d.day || f.month != d.month || f.year != d.year) start_instant_day(f);
        if (d.plain) return d.start + seconds;
    }
    return library_instant(f);
}

LocalTime LocalClock::time_on_day(const Day& d, std::int64_t t) {
    const auto s = static_cast<int>(t - d.start);
    return LocalTime{d.year, d.month, d.day, s / 3600, s / 60 % 60, s % 60};
}

[[gnu::noinline]] bool LocalClock::breakdown_on_new_day(std::int64_t t, LocalTime& out) {
    Day& d = breakdown_day_;
    std::tm tm{};
    if (!library_local_time(t, tm)) return false;
    const std::int64_t offset = local_seconds_of(tm) - t;
    d.start = t - seconds_of_day(tm);
    d.plain = is_plain_day(d.start, offset);
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    out = d.plain ? time_on_day(d, t) : LocalTime{d.year, d.month, d.day, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
}

bool LocalClock::breakdown(std::int64_t t, LocalTime& out) {
    const Day& d = breakdown_day_;
    if (!(d.plain && t >= d.start && t - d.start < seconds_per_day)) return breakdown_on_new_day(t, out);
    out = time_on_day(d, t);
    return true;
}

}  // namespace kurvilo
