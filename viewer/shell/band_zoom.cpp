// The band zoom, in the geometry of the drawn plot (left edge 100, width W - 110), so that the
// rows under the band are the rows shown afterwards.
#include "shell/band_zoom.h"

#include "chart/window_plot.h"
#include "shell/view_navigation.h"

#include <algorithm>

namespace kurvilo {

bool zoom_to_band(AppState& state, Host& host, int left_x, int right_x, bool record) {
    const PlotSpan plot = window_plot(host.client_width());
    if (plot.width <= 0) return false;
    const int left = std::clamp(left_x, plot.left, plot.left + plot.width);
    const int right = std::clamp(right_x, plot.left, plot.left + plot.width);
    if (right - left < band_zoom_min_px) return false;

    ViewState& view = state.view;
    if (record) record_view(view);
    const Instant start = instant_at_client_x(view, host.client_width(), left);
    // The band's last column becomes the plot's last column (left + width - 1).
    view.seconds_per_pixel = (right - left) * view.seconds_per_pixel / std::max(plot.width - 1, 1);
    view.window_start = start;
    host.invalidate();
    return true;
}

}  // namespace kurvilo
