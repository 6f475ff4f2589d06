// The chart in the main window: the frame the paint handler hands to render_chart and the plot
// the renderer lays out inside it. The shell turns client x positions into instants (and back)
// with this plot, so that the instant it names is the one drawn under the pointer.
#pragma once

#include "chart/chart_layout.h"

namespace kurvilo {

inline constexpr int window_text_unit = 10;

// The client area with its top moved down by 20 pixels and its right edge left by 10.
Rect window_frame(int client_width, int client_height);

// The plot's left edge and width in client x: 100 and W - 110 in a client area W wide.
struct PlotSpan {
    int left = 0;
    int width = 0;
};
PlotSpan window_plot(int client_width);

}  // namespace kurvilo
