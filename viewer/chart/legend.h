// The legend of channel names below the time axis: as many rows as the names need to be read
// whole, channels filling each column from the top (with two rows column k holds channel 2k
// above and 2k + 1 below), each cell filled with its channel's colour while it is visible.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/surface.h"

#include <string>

namespace kurvilo {

// Black or white, whichever reads better on a background of the colour: white below a
// relative luminance of 0.179, where both give the same contrast ratio.
Colour contrast_text_colour(Colour colour);

// A legend name as drawn: at most 40 characters, a longer name cut to 39 and ending in "…".
std::string legend_name(const std::string& name);

// The legend's rows are counted from characters times the text unit, not from font metrics, so
// that every platform lays the legend out alike: the fewest rows (at least two, an even count in pair mode, where a column's rows pair up)
// with which every name fits its cell in a legend width pixels wide; fewer when more rows would
// leave the plot under five text units of height in a frame frame_height high.
LegendGrid legend_grid(const LogState& log, bool pair_mode, int width, int text_unit, int frame_height);

// The grid of the legend in this frame: its columns share the frame's width plus 10 (on the
// window, the client's width).
LegendGrid chart_legend_grid(const AppState& app, const Rect& frame, int text_unit);

void draw_legend(Surface& surface, const ChartLayout& layout, const AppState& app);

}  // namespace kurvilo
