// Local-time conversions of the C library, made fast, for the viewer and for rohwand: instants
// from local dates and times equal to what mktime returns, and local breakdowns equal to what
// localtime returns. Two caches over one set of calendar and library helpers: one shared by
// every thread, per local hour (the viewer's readers and chart workers), and a clock for one
// reader that goes through the rows in order, per local day (rohwand's conversion).
#pragma once

#include "base/instant.h"

#include <cstdint>
#include <optional>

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
// out of range are carried over as mktime carries them), plus the microseconds; none for a
// local time before the year 1900 or from the year 10000 on, or one the library cannot
// represent. A local time that occurs twice (the hour repeated when daylight saving ends)
// gives the earlier instant, which is what mktime returns when rows are read in time order.
std::optional<Instant> instant_from_local(int year, int month, int day, int hour, int minute, int second,
                                          std::int64_t microseconds = 0);

// The local date and time of the second an instant lies in, as localtime breaks it down; all
// fields 0 when the library cannot break it down.
LocalTime local_time_of(Instant instant);

// A local date and time as seconds since 1970-01-01 00:00 on a clock without UTC offset: local
// times in their order, and with an instant's, its UTC offset.
std::int64_t local_seconds(const LocalTime& t);

// The C library's own results for one reader, negative instants included: a day whose UTC
// offset is the same throughout is a straight line of seconds, so only days near a
// daylight-saving change (and unusual fields) go to mktime and localtime themselves.
class LocalClock {
public:
    // What mktime gives for these fields with the daylight-saving flag unknown (month 1 to 12
    // here; fields out of range carry over as mktime carries them).
    std::int64_t instant(const LocalTime& fields);

    // What localtime gives for t; false when the C library cannot convert it.
    bool breakdown(std::int64_t t, LocalTime& out);

private:
    struct Day {
        int year = 0, month = 0, day = 0;   // the cached local date (day 0: none yet)
        std::int64_t start = 0;             // instant of its local midnight
        bool plain = false;                 // one UTC offset all day and no repeated local time
    };
    void start_instant_day(const LocalTime& fields);
    static std::int64_t library_instant(const LocalTime& fields);
    static LocalTime time_on_day(const Day& d, std::int64_t t);  // t lies on the plain day d
    bool breakdown_on_new_day(std::int64_t t, LocalTime& out);

    Day instant_day_;
    Day breakdown_day_;
};

}  // namespace kurvilo
