// The window's frame and its plot, taken from the renderer's own layout.
#include "chart/window_plot.h"

#include "chart/legend.h"

namespace kurvilo {

Rect window_frame(int client_width, int client_height) { return {0, 20, client_width - 10, client_height}; }

PlotSpan window_plot(int client_width) {
    // The plot's horizontal extent does not depend on the frame's height.
    const ChartLayout layout = chart_layout(window_frame(client_width, 0), window_text_unit);
    return {layout.plot_left, layout.plot_width};
}

LegendGrid window_legend_grid(const AppState& app, int client_width, int client_height) {
    return chart_legend_grid(app, window_frame(client_width, client_height), window_text_unit);
}

int window_legend_extra(const AppState& app, int client_width, int client_height) {
    return legend_extra_height(window_legend_grid(app, client_width, client_height).rows, window_text_unit);
}

ChartLayout window_layout(const AppState& app, int client_width, int client_height) {
    return chart_layout(window_frame(client_width, client_height), window_text_unit,
                        window_legend_grid(app, client_width, client_height));
}

}  // namespace kurvilo
