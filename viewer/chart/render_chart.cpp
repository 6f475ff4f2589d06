// render_chart: layout, guard and view clamp, then the chart's parts in drawing order.
#include "chart/render_chart.h"

#include "chart/chart_layout.h"
#include "chart/legend.h"
#include "chart/plot_curves.h"
#include "chart/time_axis.h"
#include "chart/value_grid.h"
#include "chart/view_clamp.h"

namespace kurvilo {

int render_chart(AppState& app, Host& host, Surface& surface, const Rect& frame, int text_unit) {
    if (frame_too_small(frame, text_unit) || !app.log.log_file) return 0;
    const ChartLayout layout = chart_layout(frame, text_unit, chart_legend_grid(app, frame, text_unit));

    clamp_view(app.view, app.log, layout.plot_width);
    // A frame at most ten text units wide, or a printer unit too large for the frame, leaves
    // no plot area: the legend is all there is to draw.
    if (!has_plot_area(layout)) {
        draw_legend(surface, layout, app);
        return 0;
    }

    // The curves' rows are worked out on the worker pool while the legend and the axes are drawn.
    CurvePlot curves(app, host, layout);
    draw_legend(surface, layout, app);
    draw_value_grid(surface, layout, app.view, app.settings, common_unit(app.log));
    draw_time_axis(surface, layout, app.view, app.settings);
    curves.draw(surface);
    return 0;
}

}  // namespace kurvilo
