// The whole-recording fit: the horizontal scale from the plot's width (the geometry the chart
// draws in), the value scales from the visible curves' extremes over the whole recording.
#include "chart/whole_recording_fit.h"

#include "chart/strips.h"
#include "chart/view_clamp.h"
#include "chart/window_plot.h"

namespace kurvilo {

void fit_whole_recording(AppState& state, const RowScan& found, int client_width, int client_height) {
    ViewState& view = state.view;
    follow_units(state);
    // Values beyond any scale (a cell of 1e39 reads as a number to the curves) leave the guess
    // from the scan's single-precision extremes, which leave such cells out.
    if (found.any_value && !fit_values(state, window_layout(state, client_width, client_height), found.first, found.last)) {
        if (const auto scale = scale_for_values(found.minimum, found.maximum)) {
            view.value_range = scale->value_range;
            view.value_offset = scale->value_offset;
        }
    }
    view.window_start = found.first;
    // The whole recording inside the window's plot, its last row too; a window without a plot
    // has no width to fit into, and its scale stays.
    const int plot_width = window_plot(client_width).width;
    if (plot_width > 0)
        view.seconds_per_pixel = whole_recording_seconds_per_pixel(found.last - found.first, plot_width);
}

}  // namespace kurvilo
