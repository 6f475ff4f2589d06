// The one instant type of both programs: microseconds since 1970-01-01 00:00 UTC, negative
// before 1970. A whole number converts to it as whole seconds, the unit the log format, the
// settings file and the command line count in, so that whole-second code reads as before;
// fractions are made and read only through the named functions below.
#pragma once

#include <cstdint>
#include <climits>
#include <iosfwd>
#include <type_traits>

namespace kurvilo {

inline constexpr std::int64_t microseconds_per_second = 1000000;

struct Instant {
    static constexpr std::int64_t seconds_max = INT64_MAX / microseconds_per_second;
    std::int64_t microseconds = 0;

    constexpr Instant() = default;
    // Seconds beyond the range of microseconds saturate (a year 2^31 in a raw file must not
    // overflow).
    constexpr Instant(std::int64_t seconds)
        : microseconds(seconds > seconds_max    ? seconds_max * microseconds_per_second
                       : seconds < -seconds_max ? -seconds_max * microseconds_per_second
                                                : seconds * microseconds_per_second) {}
    // A double would be cut to whole seconds unseen: say which unit is meant instead.
    template <typename F, typename = std::enable_if_t<std::is_floating_point_v<F>>>
    Instant(F) = delete;

    static constexpr Instant from_microseconds(std::int64_t us) {
        Instant t;
        t.microseconds = us;
        return t;
    }

    // Spelled out: the Qt meta-object compiler cannot read the library's <compare>.
    constexpr bool operator==(const Instant& o) const { return microseconds == o.microseconds; }
    constexpr bool operator!=(const Instant& o) const { return microseconds != o.microseconds; }
    constexpr bool operator<(const Instant& o) const { return microseconds < o.microseconds; }
    constexpr bool operator<=(const Instant& o) const { return microseconds <= o.microseconds; }
    constexpr bool operator>(const Instant& o) const { return microseconds > o.microseconds; }
    constexpr bool operator>=(const Instant& o) const { return microseconds >= o.microseconds; }
    constexpr Instant& operator+=(Instant d) {
        microseconds += d.microseconds;
        return *this;
    }
    constexpr Instant& operator-=(Instant d) {
        microseconds -= d.microseconds;
        return *this;
    }
};

// Below and above every instant (the latest of no rows, an end after every row), far enough
// inside the 64-bit range that their distance to any instant still fits.
inline constexpr Instant before_every_instant = Instant::from_microseconds(-(std::int64_t{1} << 62));
inline constexpr Instant after_every_instant = Instant::from_microseconds(std::int64_t{1} << 62);

constexpr Instant operator+(Instant a, Instant b) { return Instant::from_microseconds(a.microseconds + b.microseconds); }
constexpr Instant operator-(Instant a, Instant b) { return Instant::from_microseconds(a.microseconds - b.microseconds); }
constexpr Instant operator-(Instant a) { return Instant::from_microseconds(-a.microseconds); }

// The whole second an instant lies in (rounded down, also before 1970).
constexpr std::int64_t whole_seconds(Instant t) {
    const std::int64_t s = t.microseconds / microseconds_per_second;
    return s - (t.microseconds % microseconds_per_second < 0);
}
// The microseconds after that whole second, 0 to 999999.
constexpr std::int64_t fraction_microseconds(Instant t) {
    return t.microseconds - whole_seconds(t) * microseconds_per_second;
}
constexpr bool has_fraction(Instant t) { return t.microseconds % microseconds_per_second != 0; }

// Seconds as a double: exact for whole seconds, so whole-second arithmetic gives what it gave.
constexpr double seconds_of(Instant t) {
    if (!has_fraction(t)) return static_cast<double>(t.microseconds / microseconds_per_second);
    return static_cast<double>(t.microseconds) / static_cast<double>(microseconds_per_second);
}

// Seconds given as a double, cut toward zero to the microsecond (where a whole instant used to
// be cut to the second); values beyond the instants' range saturate.
constexpr Instant instant_from_seconds(double seconds) {
    constexpr double limit = 9.2e18;
    const double us = seconds * static_cast<double>(microseconds_per_second);
    if (!(us > -limit)) return Instant::from_microseconds(-static_cast<std::int64_t>(limit));
    if (!(us < limit)) return Instant::from_microseconds(static_cast<std::int64_t>(limit));
    return Instant::from_microseconds(static_cast<std::int64_t>(us));
}

// Seconds and the fraction where there is one ("1350752820", "-12.250000"), for test messages.
std::ostream& operator<<(std::ostream& out, Instant t);

}  // namespace kurvilo
