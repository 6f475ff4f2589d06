// Parsing the span options strictly (a mistyped date must not silently mean another one) and
// checking the span against the recording.
#include "shell/export_span.h"

#include "base/fraction_text.h"
#include "base/local_time.h"

#include <cstdio>

namespace kurvilo {

namespace {

// Reads 1 to max_digits digits at text[at]; none when there are none.
std::optional<int> number_at(std::string_view text, std::size_t& at, std::size_t max_digits) {
    int value = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < max_digits) {
        // The digit limit keeps this inside int, as callers ask for four digits at most. A digit
        // beyond the limit stays unread and makes the caller's next check fail.
        value = value * 10 + (text[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return value;
}

// Moves on only after a match, so a failed call leaves the position unchanged. The optional
// seconds in parse_span_instant depend on that.
bool take(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must already be 1 to 12, because it indexes the table.
int days_in_month(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

struct DurationUnit {
    char letter;
    std::int64_t seconds;
};
constexpr DurationUnit duration_units[] = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};

// A time that the clock skips (the hour of the change to summer time) stands for the first
// instant after the gap; the C library would move it by the gap's length instead, past the rows
// of the hour's first part. A time it shows twice stands for its first showing, as mktime gives.
Instant first_instant_from(const LocalTime& asked, Instant converted) {
    const std::int64_t wanted = local_seconds(asked);
    if (local_seconds(local_time_of(converted)) == wanted) return converted;
    // In a gap: the first instant whose local time lies at or after the one asked for. No clock
    // change lies within hours of another, so local time rises throughout this stretch.
    constexpr std::int64_t around = 6 * 3600;
    std::int64_t before = whole_seconds(converted) - around, after = whole_seconds(converted) + around;
    while (after - before > 1) {
        const std::int64_t middle = before + (after - before) / 2;
        (local_seconds(local_time_of(Instant(middle))) >= wanted ? after : before) = middle;
    }
    return Instant(after);
}

}  // namespace

std::optional<Instant> parse_span_instant(std::string_view text) {
    std::size_t at = 0;
    const auto day = number_at(text, at, 2);
    if (!day || !take(text, at, '.')) return std::nullopt;
    const auto month = number_at(text, at, 2);
    if (!month || !take(text, at, '.')) return std::nullopt;
    const auto year = number_at(text, at, 4);
    if (!year) return std::nullopt;
    int hour = 0, minute = 0, second = 0;
    std::int64_t microseconds = 0;
    if (at < text.size()) {
        if (!take(text, at, ' ')) return std::nullopt;
        const auto h = number_at(text, at, 2);
        if (!h || !take(text, at, ':')) return std::nullopt;
        const auto m = number_at(text, at, 2);
        if (!m) return std::nullopt;
        hour = *h;
        minute = *m;
        if (take(text, at, ':')) {
            const auto s = number_at(text, at, 2);
            if (!s) return std::nullopt;
            second = *s;
            if (take(text, at, '.') || take(text, at, ',')) {
                const std::size_t digits_at = at;
                while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
                const auto us = fraction_microseconds_of(text.substr(digits_at, at - digits_at));
                if (!us) return std::nullopt;
                microseconds = *us;
            }
        }
    }
    if (at != text.size() || *year < 1900 || *month < 1 || *month > 12 || *day < 1 ||
        *day > days_in_month(*year, *month) || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::optional<Instant> t = instant_from_local(*year, *month, *day, hour, minute, second);
    if (!t) return std::nullopt;
    return first_instant_from(LocalTime{*year, *month, *day, hour, minute, second}, *t) +
           Instant::from_microseconds(microseconds);
}

std::optional<Instant> parse_duration(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    const std::string_view number = text.substr(0, text.size() - 1);
    const std::size_t mark = number.find_first_of(".,");
    const std::string_view whole = number.substr(0, mark);
    if (whole.empty()) return std::nullopt;
    std::int64_t count = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9' || count > 1'000'000'000) return std::nullopt;
        count = count * 10 + (c - '0');
    }
    std::int64_t fraction_us = 0;
    if (mark != std::string_view::npos) {
        const auto us = fraction_microseconds_of(number.substr(mark + 1));
        if (!us) return std::nullopt;
        fraction_us = *us;
    }
    if (count <= 0 && fraction_us == 0) return std::nullopt;
    for (const DurationUnit& unit : duration_units) {
        if (text.back() != unit.letter) continue;
        // The microseconds must fit: a billion days is as far as a count goes.
        if (count > INT64_MAX / microseconds_per_second / unit.seconds - 1) return std::nullopt;
        return Instant(count * unit.seconds) + Instant::from_microseconds(fraction_us * unit.seconds);
    }
    return std::nullopt;
}

SpanChoice choose_span(const SpanOptions& options, const LogState& log) {
    if (options.last_seconds && (options.from || options.to))
        return {std::nullopt, "--last kann nicht mit --from oder --to zusammen angegeben werden"};
    TimeSpan span{options.from.value_or(log.first_instant), options.to.value_or(log.last_instant)};
    // The start is not cut to the recording: 7d on a recording of two days gives a span that
    // begins five days before the first row.
    if (options.last_seconds) span = {log.last_instant - *options.last_seconds, log.last_instant};
    const std::string named = "der Zeitraum von " + span_instant_text(span.from) + " bis " + span_instant_text(span.to);
    // Both edges given the wrong way round is the user's slip; one edge beyond the recording
    // says where the recording lies.
    const bool empty = span.from >= span.to;
    if (empty && options.from && options.to) return {std::nullopt, named + " ist leer"};
    // Must come before the second test for an empty span. A lone --from after the last row
    // reverses the span, and here it gets the message that says where the recording lies. A span
    // that merely touches the first or last instant passes.
    if (span.to < log.first_instant || span.from > log.last_instant)
        return {std::nullopt, named + " liegt außerhalb der Aufzeichnung (" + span_instant_text(log.first_instant) +
                                  " bis " + span_instant_text(log.last_instant) + ")"};
    // Still reached when a single given edge falls exactly on the recording's other end, such as
    // --from equal to the last instant.
    if (empty) return {std::nullopt, named + " ist leer"};
    return {span, {}};
}

// The last instant lands in the plot's last pixel column (x = left + width - 1), which the
// curves still reach; at left + width it would lie on the edge and not be drawn.
void show_span(ViewState& view, const TimeSpan& span, int plot_width) {
    if (plot_width <= 1) return;
    view.window_start = span.from;
    view.seconds_per_pixel = seconds_of(span.to - span.from) / (plot_width - 1);
}

std::string span_instant_text(Instant t) {
    const LocalTime at = local_time_of(t);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", at.day, at.month, at.year, at.hour, at.minute,
                  at.second);
    return text + fraction_text(t);
}

}  // namespace kurvilo
