// The C library's local-time calls behind the caches, in one place for both programs.
#include "base/calendar.h"

namespace kurvilo {

// A local date and time as seconds counted as if the local clock were UTC.
std::int64_t local_seconds_of(const std::tm& tm) {
    return days_from_civil(std::int64_t{tm.tm_year} + 1900, tm.tm_mon + 1, tm.tm_mday) * seconds_per_day +
           tm.tm_hour * seconds_per_hour + tm.tm_min * 60 + tm.tm_sec;
}

bool library_local_time(std::int64_t instant, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(instant);
    if (static_cast<std::int64_t>(t) != instant) return false;
#ifdef _WIN32
    return localtime_s(&out, &t) == 0;
#else
    return localtime_r(&t, &out) != nullptr;
#endif
}

// Local time minus UTC at an instant.
bool utc_offset_at(std::int64_t instant, std::int64_t& offset) {
    std::tm tm{};
    if (!library_local_time(instant, tm)) return false;
    offset = local_seconds_of(tm) - instant;
    return true;
}

}  // namespace kurvilo
