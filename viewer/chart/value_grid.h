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
// At least 1, so that a tiny range or plot still gets its bottom and top lines.
long long grid_divisions(float value_range, int text_unit, int plot_height);

// A grid label: fewer decimals the larger the range.
std::string value_label(float value, float value_range, const std::string& unit);

void draw_value_grid(Surface& surface, const ChartLayout& layout, const ViewState& view,
                     const Settings& settings, const std::string& unit);

}  // namespace kurvilo
