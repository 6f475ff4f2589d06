// The span options of the headless export: "--from" and "--to" with a local date and time as
// "DD.MM.YYYY hh:mm:ss" (with a fraction where wanted), or "--last" with a duration such as 24h or 7d counted back from the
// recording's last row. The span chosen replaces the saved or whole-file view, and it names the
// rows that "--export-data" writes.
#pragma once

#include "chart/shown_span.h"
#include "logdata/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

struct SpanOptions {
    std::optional<Instant> from;
    std::optional<Instant> to;
    std::optional<Instant> last_seconds;  // the time back from the last row
    bool any() const { return from || to || last_seconds; }
};

// "DD.MM.YYYY hh:mm:ss.f" (the fraction of 1 to 9 digits after a point or comma, the seconds,
// or the whole time, may be left out) as a local time; none for any other text, a date that
// does not exist or one before 1900.
std::optional<Instant> parse_span_instant(std::string_view text);
// A positive number (a fraction of 1 to 9 digits after a point or comma allowed) followed by
// s, m, h or d; none for any other text.
std::optional<Instant> parse_duration(std::string_view text);

struct SpanChoice {
    std::optional<TimeSpan> span;
    std::string error;  // why there is none, for the user
};

// The span the options choose in the open log's recording: a missing "--from" is the first
// row, a missing "--to" the last. An error for a span that is empty, reversed, combined from
// "--last" and "--from"/"--to", or outside the recording.
SpanChoice choose_span(const SpanOptions& options, const LogState& log);

// The view that shows the span across the plot: its first instant in the plot's first pixel
// column, its last in the last.
void show_span(ViewState& view, const TimeSpan& span, int plot_width);

// "DD.MM.YYYY hh:mm:ss" of an instant, with its fraction where it has one, as the messages
// name it.
std::string span_instant_text(Instant t);

}  // namespace kurvilo
