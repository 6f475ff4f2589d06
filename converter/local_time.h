// Local-time conversions in both directions with the C library's exact results, cached per
// local day: a day whose UTC offset is the same throughout is a straight line of seconds, so
// only days near a daylight-saving change (and unusual fields) go to mktime and localtime.
#pragma once

#include <cstdint>

namespace rohwand {

struct CivilTime {
    int year;
    int month;      // 1 to 12
    int day;
    int hour;
    int minute;
    int second;
};

class LocalClock {
public:
    // What mktime gives for these fields with the daylight-saving flag unknown (month 1 to 12
    // here; fields out of range carry over as mktime carries them).
    std::int64_t instant(const CivilTime& fields);

    // What localtime gives for t; false when the C library cannot convert it.
    bool breakdown(std::int64_t t, CivilTime& out);

private:
    struct Day {
        int year = 0, month = 0, day = 0;   // the cached local date (day 0: none yet)
        std::int64_t start = 0;             // instant of its local midnight
        bool plain = false;                 // one UTC offset all day and no repeated local time
    };
    Day instant_day_;
    Day breakdown_day_;
};

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day);

}  // namespace rohwand
