// The plot's edges in time, after the view corrections of a drawing.
#include "chart/shown_span.h"

#include "chart/chart_layout.h"
#include "chart/view_clamp.h"

#include <algorithm>

namespace kurvilo {

namespace {

// Cut toward zero to whole seconds, held inside the 64-bit range.
Instant whole_seconds(double seconds) {
    constexpr double limit = 9.0e18;
    return static_cast<Instant>(std::clamp(seconds, -limit, limit));
}

}  // namespace

Rect window_frame(int client_width, int client_height) { return {0, 20, client_width - 10, client_height}; }

std::optional<TimeSpan> shown_time_span(ViewState& view, const LogState& log, const Rect& frame, int text_unit) {
    const ChartLayout layout = chart_layout(frame, text_unit);
    if (frame_too_small(frame, text_unit) || !has_plot_area(layout)) return std::nullopt;
    clamp_view(view, log, layout.plot_width);
    const double right = static_cast<double>(view.window_start) + layout.plot_width * view.seconds_per_pixel;
    return TimeSpan{view.window_start, whole_seconds(right)};
}

}  // namespace kurvilo
