// The time axis: ticks on multiples of a step that grows with the scale, time labels with
// grid lines, date labels, and black lines where a new day or month begins.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/surface.h"

namespace kurvilo {

// m is u * seconds_per_pixel / 10: the scale relative to the window's text unit.
// The step of whole seconds below the year steps.
int tick_step(double m);
// The step of whole years where lines of months would lie closer than 8 pixels (1, 10, then
// 100); 0 at finer scales.
int tick_years(double m);
int hour_divisor(double m);

// Seconds from window_start to the first tick, 1 to step: a window that starts exactly on a
// multiple of the step gets its first tick one step later.
Instant first_tick_offset(Instant window_start, int step);

void draw_time_axis(Surface& surface, const ChartLayout& layout, const ViewState& view,
                    const Settings& settings);

}  // namespace kurvilo
