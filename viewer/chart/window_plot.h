// The chart in the main window: the frame the paint handler hands to render_chart and the plot
// the renderer lays out inside it. The shell turns client x positions into instants (and back)
// with this plot, so that the instant it names is the one drawn under the pointer.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"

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

// The window's legend, and the pixels by which its rows beyond two raise the plot's bottom
// line and the legend's strips (B - 170, B - 60 and the others, measured from the client's
// bottom edge B).
LegendGrid window_legend_grid(const AppState& app, int client_width, int client_height);
int window_legend_extra(const AppState& app, int client_width, int client_height);

// The chart's whole layout in the window.
ChartLayout window_layout(const AppState& app, int client_width, int client_height);

}  // namespace kurvilo
