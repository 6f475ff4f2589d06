// Calendar arithmetic and the C library's local-time calls that the local-time caches share:
// civil dates as days since 1970 and back, mktime and localtime over the whole calendar, and the
// UTC offset the library gives an instant. Civil-date arithmetic after Howard Hinnant's
// days_from_civil / civil_from_days.
#pragma once

#include <climits>
#include <cstdint>
#include <ctime>

namespace kurvilo {

inline constexpr std::int64_t seconds_per_hour = 3600;
inline constexpr std::int64_t seconds_per_day = 86400;

constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

constexpr std::int64_t days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month;
    int day;
};

constexpr CivilDate civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// Local dates and times as seconds counted as if the local clock were UTC; fields out of range
// carried over as mktime carries them (month 1 to 12 in range).
constexpr std::int64_t carried_local_seconds(std::int64_t year, std::int64_t month, std::int64_t day,
                                             std::int64_t hour, std::int64_t minute, std::int64_t second) {
    const std::int64_t months = month - 1;
    const std::int64_t full_year = year + floor_div(months, 12);
    const std::int64_t month_in_year = months - floor_div(months, 12) * 12;
    return (days_from_civil(full_year, month_in_year + 1, 1) + day - 1) * seconds_per_day + hour * seconds_per_hour +
           minute * 60 + second;
}

// A local date and time as seconds counted as if the local clock were UTC.
std::int64_t local_seconds_of(const std::tm& tm);

// What the library's mktime returns for no instant at all.
inline constexpr std::int64_t no_seconds = INT64_MIN;

// mktime on local seconds, with the daylight-saving flag left to the library (mktime carries
// fields over linearly, so the same local seconds give the same result whatever fields they
// came from); no_seconds when the library cannot represent them.
std::int64_t library_mktime(std::int64_t local_seconds);

// localtime for an instant; false when the library cannot break it down.
bool library_local_time(std::int64_t instant, std::tm& out);

// Local time minus UTC at an instant; false when the library cannot tell.
bool utc_offset_at(std::int64_t instant, std::int64_t& offset);

}  // namespace kurvilo
