// The view corrections that precede every drawing of the chart, and how much of the recording
// a plot of a given width holds.
#include "chart/view_clamp.h"

#include <algorithm>
#include <cmath>

namespace kurvilo {

namespace {

constexpr double value_range_max = 1e30;

bool fine_view(double seconds_per_pixel) { return seconds_per_pixel < 1.0; }

// The recording's span in whole plot widths: span div W in seconds, or, for a span shorter in
// seconds than W, in microseconds (given in seconds).
double span_per_pixel(Instant span, int plot_width) {
    const std::int64_t seconds = span.microseconds / microseconds_per_second / plot_width;
    if (seconds > 0) return static_cast<double>(seconds);
    return static_cast<double>(span.microseconds / plot_width) / static_cast<double>(microseconds_per_second);
}

void clamp_range(double& range) {
    if (std::isnan(range)) range = 1.0;
    if (range >= value_range_max) range = value_range_max;
    // Every height is divided by the range: a range of zero or below is no scale.
    if (range <= 0.0) range = 1.0;
}

}  // namespace

Instant instant_in_view_grain(double seconds, double seconds_per_pixel) {
    if (fine_view(seconds_per_pixel)) return instant_from_seconds(seconds);
    constexpr double limit = 9.0e12;  // seconds: the microseconds must fit too
    if (seconds >= limit) return Instant(static_cast<std::int64_t>(limit));
    if (seconds <= -limit) return Instant(static_cast<std::int64_t>(-limit));
    return Instant(static_cast<std::int64_t>(seconds));
}

Instant seconds_inside_plot(double seconds_per_pixel, int plot_width) {
    if (plot_width <= 0 || !(seconds_per_pixel > 0)) return 0;
    if (fine_view(seconds_per_pixel)) {
        const double us = std::ceil(plot_width * seconds_per_pixel * static_cast<double>(microseconds_per_second));
        return Instant::from_microseconds(std::max<std::int64_t>(0, static_cast<std::int64_t>(us) - 1));
    }
    return std::max(Instant(0), instant_in_view_grain(std::ceil(plot_width * seconds_per_pixel) - 1, seconds_per_pixel));
}

double whole_recording_seconds_per_pixel(Instant span, int plot_width) {
    if (plot_width <= 0 || span < 0) return 1.0;
    const std::int64_t seconds = span.microseconds / microseconds_per_second / plot_width;
    if (seconds > 0) return static_cast<double>(seconds + 1);
    const std::int64_t us = span.microseconds / plot_width + 1;
    return std::max(finest_seconds_per_pixel, static_cast<double>(us) / static_cast<double>(microseconds_per_second));
}

void clamp_view(ViewState& view, const LogState& log, int plot_width) {
    // A NaN (from a settings file) compares false everywhere below and would survive.
    if (std::isnan(view.seconds_per_pixel)) view.seconds_per_pixel = 1.0;

    if (view.window_start < log.first_instant) view.window_start = log.first_instant;

    if (plot_width > 0) {
        // At most a hundredth more than the whole recording fits into the plot; a short
        // recording's whole-recording scale, a whole number of seconds, may be coarser.
        const Instant span = log.last_instant - log.first_instant;
        const double q = span_per_pixel(span, plot_width);
        const double most = q == 0 ? 0.0 : std::max(1.01 * q, whole_recording_seconds_per_pixel(span, plot_width));
        if (view.seconds_per_pixel > most) view.seconds_per_pixel = most;

        // The view never extends beyond the end of the recording, and the last row stays
        // inside the plot, left of its clipped right edge.
        const Instant t = log.last_instant - seconds_inside_plot(view.seconds_per_pixel, plot_width);
        if (t < view.window_start) view.window_start = t;
    }

    if (view.seconds_per_pixel < 1e-10) view.seconds_per_pixel = 1.0;
    if (view.seconds_per_pixel < finest_seconds_per_pixel) view.seconds_per_pixel = finest_seconds_per_pixel;
    clamp_range(view.value_range);
    for (StripScale& strip : view.strips) {
        clamp_range(strip.value_range);
        if (!std::isfinite(strip.value_offset)) strip.value_offset = 0;
    }
}

}  // namespace kurvilo
