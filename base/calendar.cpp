// The C library's local-time calls behind the caches, in one place for both programs. The
// Windows C library converts only the years 1970 to 3000; other years go to it by way of the
// calendar's 400-year cycle.
#include "base/calendar.h"

namespace kurvilo {

namespace {

#ifdef _WIN32
// The Gregorian calendar repeats every 400 years, weekdays included, and the Windows zones
// apply one standing rule to every year: a time a whole number of cycles away converts the
// same, shifted by those cycles.
constexpr std::int64_t cycle_years = 400;
constexpr std::int64_t cycle_seconds = 146097 * seconds_per_day;

// Seconds the Windows library converts without a doubt, a year clear of both of its ends
// whatever the zone.
constexpr std::int64_t library_first_seconds = days_from_civil(1971, 1, 1) * seconds_per_day;
constexpr std::int64_t library_end_seconds = days_from_civil(2999, 1, 1) * seconds_per_day;

// Past every year the library's int holds (and clear of overflow in the cycles' arithmetic).
constexpr std::int64_t int_years_reach = std::int64_t{1} << 58;

// Whole cycles to take off seconds (UTC or local) so that the library converts them: none
// within its years (or beyond every int year), else as many as bring them into the years 2370
// to 2770.
std::int64_t cycles_off(std::int64_t seconds) {
    if (seconds >= library_first_seconds && seconds < library_end_seconds) return 0;
    if (seconds < -int_years_reach || seconds > int_years_reach) return 0;
    return floor_div(seconds, cycle_seconds) - 1;
}
#else
constexpr std::int64_t cycle_years = 0;
constexpr std::int64_t cycle_seconds = 0;
constexpr std::int64_t cycles_off(std::int64_t) { return 0; }
#endif

}  // namespace

// A local date and time as seconds counted as if the local clock were UTC.
std::int64_t local_seconds_of(const std::tm& tm) {
    return days_from_civil(std::int64_t{tm.tm_year} + 1900, tm.tm_mon + 1, tm.tm_mday) * seconds_per_day +
           tm.tm_hour * seconds_per_hour + tm.tm_min * 60 + tm.tm_sec;
}

// mktime's -1 is also the last second of 1969, so success is told by the weekday it fills in.
std::int64_t library_mktime(std::int64_t local_seconds) {
    const std::int64_t year = civil_from_days(floor_div(local_seconds, seconds_per_day)).year;
    if (year - 1900 > INT_MAX || year - 1900 < INT_MIN) return no_seconds;
    const std::int64_t cycles = cycles_off(local_seconds);
    const std::int64_t shifted = local_seconds - cycles * cycle_seconds;
    const std::int64_t days = floor_div(shifted, seconds_per_day);
    const std::int64_t in_day = shifted - days * seconds_per_day;
    const CivilDate date = civil_from_days(days);
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year - 1900);
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_hour = static_cast<int>(in_day / seconds_per_hour);
    tm.tm_min = static_cast<int>(in_day % seconds_per_hour / 60);
    tm.tm_sec = static_cast<int>(in_day % 60);
    tm.tm_isdst = -1;
    tm.tm_wday = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && tm.tm_wday == -1) return no_seconds;
    return static_cast<std::int64_t>(t) + cycles * cycle_seconds;
}

bool library_local_time(std::int64_t instant, std::tm& out) {
    const std::int64_t cycles = cycles_off(instant);
    const std::time_t t = static_cast<std::time_t>(instant - cycles * cycle_seconds);
    if (static_cast<std::int64_t>(t) != instant - cycles * cycle_seconds) return false;
#ifdef _WIN32
    if (localtime_s(&out, &t) != 0) return false;
#else
    if (localtime_r(&t, &out) == nullptr) return false;
#endif
    const std::int64_t year = out.tm_year + cycles * cycle_years;
    if (year > INT_MAX || year < INT_MIN) return false;
    out.tm_year = static_cast<int>(year);
    return true;
}

// Local time minus UTC at an instant.
bool utc_offset_at(std::int64_t instant, std::int64_t& offset) {
    std::tm tm{};
    if (!library_local_time(instant, tm)) return false;
    offset = local_seconds_of(tm) - instant;
    return true;
}

}  // namespace kurvilo
