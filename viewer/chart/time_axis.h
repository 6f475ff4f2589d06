// The time axis: ticks on multiples of a step that grows with the scale, time labels with
// grid lines, date labels, and black lines where a new day or month begins.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/surface.h"

namespace kurvilo {

// m is u * seconds_per_pixel / 10: the scale relative to the window's text unit.
// The step below the year steps: a millisecond to an hour.
Instant tick_step(double m);
// The digits of a second's fraction that the labels of this step need (".5", ".25", ".125").
int label_fraction_digits(Instant step);
// The step of whole years where lines of months would lie closer than 8 pixels (1, 10, then
// 100); 0 at finer scales.
int tick_years(double m);
int hour_divisor(double m);

// The time from window_start to the first tick, above 0 and up to step: a window that starts
// exactly on a multiple of the step gets its first tick one step later.
Instant first_tick_offset(Instant window_start, Instant step);

void draw_time_axis(Surface& surface, const ChartLayout& layout, const ViewState& view,
                    const Settings& settings);

}  // namespace kurvilo
