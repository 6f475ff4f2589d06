// Where the parts of the chart go inside the frame: everything is a multiple of the text
// unit, so a printer page gets the same proportions as the window.
#pragma once

#include "logdata/records.h"
#include "platform/surface.h"

#include <string>

namespace kurvilo {

// The legend's rows and columns (chart/legend.h lays them out).
struct LegendGrid {
    int rows = 2;
    int columns = 0;  // zero for a log without channels
    int half = 0;     // half a column's width
};

// Pixels the legend's rows beyond two take from the plot: 1.5 text units each.
int legend_extra_height(int rows, int text_unit);

struct ChartLayout {
    Rect frame;
    int text_unit = 0;
    LegendGrid legend;
    int axis_bottom = 0;  // the frame's bottom, raised by the legend's rows beyond two
    int plot_left = 0;
    int plot_bottom = 0;
    int plot_width = 0;   // W; zero or less leaves no plot area
    int plot_height = 0;  // H; zero or less leaves no plot area
};

ChartLayout chart_layout(const Rect& frame, int text_unit, const LegendGrid& legend = {});

// Frames smaller than 200 x 100 pixels (or a unit below one pixel) get no chart at all.
bool frame_too_small(const Rect& frame, int text_unit);

bool has_plot_area(const ChartLayout& layout);

// trunc(base + factor * u): the layout's fractional offsets are formed in floating point and
// cut toward zero after the addition.
int offset_by_units(int base, double factor, int text_unit);

// A double pixel position cut toward zero, held inside a range where no later sum overflows.
int to_pixel(double position);

// The font of one chart text: face from the settings (cut to the 31 characters a face name
// may have), cell height trunc(1.4u).
Font chart_font(const Settings& settings, int text_unit, int width, int weight, int escapement);

inline constexpr int weight_normal = 400;
inline constexpr int weight_heavy = 900;
inline constexpr int escapement_upward = 900;

inline constexpr Colour black = 0x000000;
inline constexpr Colour white = 0xFFFFFF;
inline constexpr Colour grid_grey = 0xE0E0E0;

inline constexpr Pen day_pen{PenStyle::solid, 1, black};
inline constexpr Pen grid_pen{PenStyle::solid, 1, grid_grey};

}  // namespace kurvilo
