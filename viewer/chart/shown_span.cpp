// The plot's edges in time, after the view corrections of a drawing.
#include "chart/shown_span.h"

#include "chart/chart_layout.h"
#include "chart/view_clamp.h"

namespace kurvilo {

std::optional<TimeSpan> shown_time_span(ViewState& view, const LogState& log, const Rect& frame, int text_unit) {
    const ChartLayout layout = chart_layout(frame, text_unit);
    if (frame_too_small(frame, text_unit) || !has_plot_area(layout)) return std::nullopt;
    clamp_view(view, log, layout.plot_width);
    // The plot's right edge lies outside its clip: the last instant shown is just left of it.
    return TimeSpan{view.window_start,
                    view.window_start + seconds_inside_plot(view.seconds_per_pixel, layout.plot_width)};
}

}  // namespace kurvilo
