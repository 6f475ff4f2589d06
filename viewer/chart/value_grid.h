// The horizontal value grid with its labels at the left, and the unit they carry.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/surface.h"

#include <string>

namespace kurvilo {

// The unit of the visible channels when they all share it, else empty.
std::string common_unit(const LogState& log);

// Number of grid divisions: lines at least 2u apart, refined by 5 and 2 while they stay wide.
// At least 1, so that a tiny range or plot still gets its bottom and top lines. Counted in
// floating point, so that no range overflows it.
long long grid_divisions(double value_range, int text_unit, int plot_height);

// A grid label: fewer decimals the larger the range.
std::string value_label(double value, double value_range, const std::string& unit);

// A value scale in rows of the plot: the whole plot, or one strip of it.
struct GridScale {
    double value_offset = 0;
    double value_range = 1;
    int top = 0;
    int bottom = 0;  // where value_offset lies
};

void draw_value_grid(Surface& surface, const ChartLayout& layout, const GridScale& scale, bool pairs,
                     const Settings& settings, const std::string& unit);

}  // namespace kurvilo
