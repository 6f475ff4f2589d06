// Calendar arithmetic and the C library's local-time calls that the local-time caches share:
// civil dates as days since 1970 and back, and the UTC offset the library gives an instant.
// Civil-date arithmetic after Howard Hinnant's days_from_civil / civil_from_days.
#pragma once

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

// A local date and time as seconds counted as if the local clock were UTC.
std::int64_t local_seconds_of(const std::tm& tm);

// localtime for an instant; false when the library cannot break it down.
bool library_local_time(std::int64_t instant, std::tm& out);

// Local time minus UTC at an instant; false when the library cannot tell.
bool utc_offset_at(std::int64_t instant, std::int64_t& offset);

}  // namespace kurvilo
