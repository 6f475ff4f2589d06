// render_chart: layout, guard and view clamp, then the chart's parts in drawing order.
#include "chart/render_chart.h"

#include "chart/chart_layout.h"
#include "chart/legend.h"
#include "chart/plot_curves.h"
#include "chart/strips.h"
#include "chart/value_fit.h"
#include "chart/time_axis.h"
#include "chart/value_grid.h"
#include "chart/view_clamp.h"

namespace kurvilo {

namespace {

// The single value grid, or one for each strip with its own scale and unit.
void draw_value_grids(Surface& surface, const ChartLayout& layout, const AppState& app) {
    const bool pairs = app.view.pair_mode != 0;
    if (!strips_shown(app)) {
        const GridScale scale{app.view.value_offset, app.view.value_range, layout.plot_bottom - layout.plot_height,
                              layout.plot_bottom};
        draw_value_grid(surface, layout, scale, pairs, app.settings, common_unit(app.log));
        return;
    }
    const std::vector<StripBand> bands = strip_bands(layout, app.view.strips.size());
    for (std::size_t s = 0; s < bands.size(); ++s) {
        const StripScale& strip = app.view.strips[s];
        draw_value_grid(surface, layout, {strip.value_offset, strip.value_range, bands[s].top, bands[s].bottom}, pairs,
                        app.settings, strip.unit);
    }
}

}  // namespace

int render_chart(AppState& app, Host& host, Surface& surface, const Rect& frame, int text_unit) {
    if (frame_too_small(frame, text_unit) || !app.log.log_file) return 0;
    const ChartLayout layout = chart_layout(frame, text_unit, chart_legend_grid(app, frame, text_unit));

    clamp_view(app.view, app.log, layout.plot_width);
    // A unit that gains a strip (a channel shown again, a unit changed) gets a scale fitted to
    // the whole recording, as the others got theirs.
    const std::vector<std::size_t> added = follow_units(app);
    if (strips_shown(app))
        for (const std::size_t s : added) fit_values(app, layout, app.log.first_instant, app.log.last_instant, s);
    // A frame at most ten text units wide, or a printer unit too large for the frame, leaves
    // no plot area: the legend is all there is to draw.
    if (!has_plot_area(layout)) {
        draw_legend(surface, layout, app);
        return 0;
    }

    // The curves' rows are worked out on the worker pool while the legend and the axes are drawn.
    CurvePlot curves(app, host, layout);
    draw_legend(surface, layout, app);
    draw_value_grids(surface, layout, app);
    draw_time_axis(surface, layout, app.view, app.settings);
    curves.draw(surface);
    return 0;
}

}  // namespace kurvilo
