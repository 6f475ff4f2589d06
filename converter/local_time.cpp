// Cached local-time conversions that return exactly what mktime and localtime return.
#include "local_time.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace rohwand {
namespace {

constexpr std::int64_t day_seconds = 86400;
// Furthest a clock is set back at one change (two hours at Troll station; one hour almost
// everywhere). Local times that close to such a change occur twice; mktime must decide those.
constexpr std::int64_t set_back_reach = 3 * 3600;

bool local_tm(std::int64_t t, std::tm& out) {
    const std::time_t tt = static_cast<std::time_t>(t);
    if (static_cast<std::int64_t>(tt) != t) return false;
#ifdef _WIN32
    return localtime_s(&out, &tt) == 0;
#else
    return localtime_r(&tt, &out) != nullptr;
#endif
}

std::int64_t seconds_of_day(const std::tm& tm) {
    return tm.tm_hour * std::int64_t{3600} + tm.tm_min * 60 + tm.tm_sec;
}

// The broken-down fields read as UTC, so that subtracting t gives the UTC offset at t.
std::int64_t civil_seconds(const std::tm& tm) {
    return days_from_civil(tm.tm_year + std::int64_t{1900}, static_cast<unsigned>(tm.tm_mon + 1),
                           static_cast<unsigned>(tm.tm_mday)) * day_seconds + seconds_of_day(tm);
}

bool offset_at(std::int64_t t, std::int64_t& offset) {
    std::tm tm{};
    if (!local_tm(t, tm)) return false;
    offset = civil_seconds(tm) - t;
    return true;
}

bool offset_is(std::int64_t t, std::int64_t offset) {
    std::int64_t here;
    return offset_at(t, here) && here == offset;
}

// One UTC offset from well before the day's midnight to well after its end: every local time
// of the day then exists once, at midnight plus its seconds.
bool is_plain_day(std::int64_t start, std::int64_t offset) {
    return offset_is(start - set_back_reach, offset) && offset_is(start, offset) &&
           offset_is(start + day_seconds - 1, offset) && offset_is(start + day_seconds + set_back_reach, offset);
}

bool is_leap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(std::int64_t year, int month) {
    constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

int clamp_to_int(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yoe = static_cast<unsigned>(year - era * 400);
    const unsigned doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

std::int64_t LocalClock::instant(const CivilTime& f) {
    const std::int64_t seconds = f.hour * std::int64_t{3600} + f.minute * std::int64_t{60} + f.second;
    const bool on_the_day = f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= days_in_month(f.year, f.month) &&
                            seconds >= 0 && seconds < day_seconds;
    if (on_the_day) {
        Day& d = instant_day_;
        if (f.day != d.day || f.month != d.month || f.year != d.year) {
            d = Day{f.year, f.month, f.day, 0, false};
            const std::int64_t midnight_utc =
                days_from_civil(f.year, static_cast<unsigned>(f.month), static_cast<unsigned>(f.day)) * day_seconds;
            std::int64_t offset;
            if (offset_at(midnight_utc, offset)) {
                // The offset at UTC midnight may be the day's; if not, the one it leads to is.
                if (!offset_is(midnight_utc - offset, offset)) offset_at(midnight_utc - offset, offset);
                d.start = midnight_utc - offset;
                d.plain = offset_is(d.start, offset) && is_plain_day(d.start, offset);
            }
        }
        if (d.plain) return d.start + seconds;
    }
    std::tm tm{};
    tm.tm_year = clamp_to_int(f.year - std::int64_t{1900});
    tm.tm_mon = clamp_to_int(f.month - std::int64_t{1});
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

bool LocalClock::breakdown(std::int64_t t, CivilTime& out) {
    Day& d = breakdown_day_;
    if (!(d.plain && t >= d.start && t - d.start < day_seconds)) {
        std::tm tm{};
        if (!local_tm(t, tm)) return false;
        const std::int64_t offset = civil_seconds(tm) - t;
        d.start = t - seconds_of_day(tm);
        d.plain = is_plain_day(d.start, offset);
        d.year = tm.tm_year + 1900;
        d.month = tm.tm_mon + 1;
        d.day = tm.tm_mday;
        if (!d.plain) {
            out = CivilTime{d.year, d.month, d.day, tm.tm_hour, tm.tm_min, tm.tm_sec};
            return true;
        }
    }
    const auto s = static_cast<int>(t - d.start);
    out = CivilTime{d.year, d.month, d.day, s / 3600, s / 60 % 60, s % 60};
    return true;
}

}  // namespace rohwand
