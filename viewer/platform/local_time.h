// Local-time conversions of the C library, made fast: an instant from a local date and time
// equal to what mktime returns, and the local breakdown of an instant. Both cache per hour.
#pragma once

#include <cstdint>

namespace kurvilo {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What mktime gives for these fields with tm_isdst = -1 (month 1 to 12, year in full; fields
// out of range are carried over as mktime carries them), or -1 for any instant that would be
// negative, lies after the year 9999, or that the library cannot represent. A local time that occurs twice (the hour
// repeated when daylight saving ends) gives the earlier instant, which is what mktime returns
// when rows are read in time order.
std::int64_t instant_from_local(int year, int month, int day, int hour, int minute, int second);

// The local date and time of an instant as localtime breaks it down; all fields 0 when the
// library cannot break it down.
LocalTime local_time_of(std::int64_t instant);

}  // namespace kurvilo
