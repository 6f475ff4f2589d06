// The view corrections that precede every drawing of the chart.
#include "chart/view_clamp.h"

#include <cmath>

namespace kurvilo {

namespace {

constexpr float value_range_max = 1000000.0f;

// trunc(value) as an instant, held inside the 64-bit range.
Instant truncated_instant(double value) {
    constexpr double limit = 9.0e18;
    if (value >= limit) return static_cast<Instant>(limit);
    if (value <= -limit) return static_cast<Instant>(-limit);
    return static_cast<Instant>(value);
}

}  // namespace

void clamp_view(ViewState& view, const LogState& log, int plot_width) {
    // A NaN (from a settings file) compares false everywhere below and would survive.
    if (std::isnan(view.seconds_per_pixel)) view.seconds_per_pixel = 1.0;
    if (std::isnan(view.value_range)) view.value_range = 1.0f;

    if (view.window_start < log.first_instant) view.window_start = log.first_instant;

    if (plot_width > 0) {
        // At most a hundredth more than the whole recording fits into the plot.
        const Instant q = (log.last_instant - log.first_instant) / plot_width;
        if (view.seconds_per_pixel > 1.01 * static_cast<double>(q))
            view.seconds_per_pixel = 1.01 * static_cast<double>(q);

        // The view never extends beyond the end of the recording.
        const Instant t = truncated_instant(static_cast<double>(log.last_instant) -
                                            plot_width * view.seconds_per_pixel);
        if (t < view.window_start) view.window_start = t;
    }

    if (view.seconds_per_pixel < 1e-10) view.seconds_per_pixel = 1.0;
    if (view.value_range >= value_range_max) view.value_range = value_range_max;
    // Every height is divided by the range: a range of zero or below is no scale.
    if (view.value_range <= 0.0f) view.value_range = 1.0f;
}

}  // namespace kurvilo
