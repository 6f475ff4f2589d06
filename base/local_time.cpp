// Local-time conversions with per-hour caches. Within one local hour the offset to UTC is the
// same for every second unless a change of offset falls inside it, so one library call per hour
// serves all rows of that hour (for every thread); hours with a change inside go to the library
// second by second.
#include "base/local_time.h"

#include "base/calendar.h"

#include <array>
#include <atomic>
#include <climits>
#include <ctime>

namespace kurvilo {

namespace {

// The instant of local seconds L: of the offsets in effect around L, those that map back to L;
// the earliest such instant when L occurs twice. A skipped local time (no offset maps back) is
// left to the library. found_offset tells whether an offset mapped back.
std::int64_t resolve_local_seconds(std::int64_t local_seconds, bool& found_offset) {
    found_offset = false;
    std::int64_t best = 0;
    constexpr std::array<std::int64_t, 5> probes = {-2, -1, 0, 1, 2};
    for (std::int64_t days : probes) {
        std::int64_t offset;
        if (!utc_offset_at(local_seconds + days * seconds_per_day, offset)) continue;
        const std::int64_t candidate = local_seconds - offset;
        std::int64_t check;
        if (!utc_offset_at(candidate, check) || check != offset) continue;
        if (!found_offset || candidate < best) best = candidate;
        found_offset = true;
    }
    return found_offset ? best : library_mktime(local_seconds);
}

// Instants end with the year 9999: the labels show four-digit years, and a stray far-off date
// in a log must not stretch the recording over millions of years.
constexpr std::int64_t end_local_seconds = days_from_civil(10000, 1, 1) * seconds_per_day;

// Instants begin with the year 1900, the first year of the labels' four-digit years that old
// records (gauges, climate series) reach back to.
constexpr std::int64_t first_local_seconds = days_from_civil(1900, 1, 1) * seconds_per_day;

struct HourEntry {
    std::int64_t offset = 0;  // instant = local seconds - offset for every second of the hour
    bool uniform = false;     // false: an offset change falls inside the hour
};

struct UtcHourEntry {
    std::int64_t hour = INT64_MIN;  // UTC hour (instant / 3600)
    std::int64_t offset = 0;
    bool uniform = false;
};

constexpr std::size_t cache_size = 256;

// One cache per thread for the breakdowns (only the time axis asks for them).
std::array<UtcHourEntry, cache_size>& utc_cache() {
    thread_local std::array<UtcHourEntry, cache_size> instance;
    return instance;
}

// The local hours met so far, shared by every thread: the library's conversions take one lock
// for the whole process, so that the chart's workers, each meeting hours the others met,
// waited on each other there. An hour's entry is one word, so it is read and written without a
// lock; two threads that meet a new hour at once both compute the same word. A word holds the
// hour (to tell it from others of its slot), whether it is uniform, and its offset.
constexpr std::size_t shared_hours = std::size_t{1} << 16;  // seven years without a clash
constexpr std::int64_t hour_bias = std::int64_t{1} << 20;    // hours from 1850 on are positive
constexpr std::int64_t offset_bias = std::int64_t{1} << 23;  // offsets are within a few hours
constexpr std::uint64_t entry_filled = std::uint64_t{1} << 63;
constexpr std::uint64_t entry_uniform = std::uint64_t{1} << 62;
constexpr int hour_shift = 24;  // the offset lies below
constexpr std::uint64_t offset_mask = (std::uint64_t{1} << hour_shift) - 1;

std::atomic<std::uint64_t> hour_words[shared_hours];

// An hour whose offset would not fit is kept as not uniform: it is then read second by second.
std::uint64_t hour_word(std::int64_t hour, const HourEntry& entry) {
    const bool uniform = entry.uniform && entry.offset > -offset_bias && entry.offset < offset_bias;
    return entry_filled | (static_cast<std::uint64_t>(hour + hour_bias) << hour_shift) |
           (uniform ? entry_uniform | static_cast<std::uint64_t>(entry.offset + offset_bias) : 0);
}

HourEntry computed_hour_entry(std::int64_t hour) {
    const std::int64_t start = hour * seconds_per_hour;
    bool first_found, last_found;
    const std::int64_t first = resolve_local_seconds(start, first_found);
    const std::int64_t last = resolve_local_seconds(start + seconds_per_hour - 1, last_found);
    return {start - first, first != no_seconds && last != no_seconds && last - first == seconds_per_hour - 1};
}

// hour lies between 1900 and the year 10000 (as instant_from_local checks first).
HourEntry local_hour_entry(std::int64_t hour) {
    std::atomic<std::uint64_t>& slot = hour_words[static_cast<std::size_t>(hour + hour_bias) % shared_hours];
    const std::uint64_t word = slot.load(std::memory_order_relaxed);
    const std::uint64_t word_hour = (word & ~(entry_filled | entry_uniform)) >> hour_shift;
    if ((word & entry_filled) != 0 && word_hour == static_cast<std::uint64_t>(hour + hour_bias))
        return {static_cast<std::int64_t>(word & offset_mask) - offset_bias, (word & entry_uniform) != 0};
    const HourEntry entry = computed_hour_entry(hour);
    slot.store(hour_word(hour, entry), std::memory_order_relaxed);
    return entry;
}

}  // namespace

std::optional<Instant> instant_from_local(int year, int month, int day, int hour, int minute, int second,
                                          std::int64_t microseconds) {
    const std::int64_t local_seconds = carried_local_seconds(year, month, day, hour, minute, second);
    if (local_seconds < first_local_seconds || local_seconds >= end_local_seconds) return std::nullopt;
    const HourEntry entry = local_hour_entry(floor_div(local_seconds, seconds_per_hour));
    std::int64_t t;
    if (entry.uniform) {
        t = local_seconds - entry.offset;
    } else {
        bool found;
        t = resolve_local_seconds(local_seconds, found);
        if (t == no_seconds) return std::nullopt;
    }
    return Instant::from_microseconds(t * microseconds_per_second + microseconds);
}

LocalTime local_time_of(Instant at) {
    const std::int64_t instant = whole_seconds(at);
    const std::int64_t hour = floor_div(instant, seconds_per_hour);
    UtcHourEntry& entry = utc_cache()[static_cast<std::size_t>(hour) % cache_size];
    if (entry.hour != hour) {
        entry.hour = hour;
        std::int64_t first = 0, last = 0;
        entry.uniform = utc_offset_at(hour * seconds_per_hour, first) &&
                        utc_offset_at(hour * seconds_per_hour + seconds_per_hour - 1, last) && first == last;
        entry.offset = first;
    }
    if (!entry.uniform) {
        std::tm tm{};
        if (!library_local_time(instant, tm)) return {};
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    }
    const std::int64_t local_seconds = instant + entry.offset;
    const std::int64_t days = floor_div(local_seconds, seconds_per_day);
    const std::int64_t in_day = local_seconds - days * seconds_per_day;
    const CivilDate date = civil_from_days(days);
    if (date.year > INT_MAX || date.year < INT_MIN) return {};
    return {static_cast<int>(date.year), date.month, date.day, static_cast<int>(in_day / seconds_per_hour),
            static_cast<int>(in_day % seconds_per_hour / 60), static_cast<int>(in_day % 60)};
}

std::int64_t local_seconds(const LocalTime& t) {
    return days_from_civil(t.year, t.month, t.day) * seconds_per_day + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace kurvilo
