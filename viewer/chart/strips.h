// The axes per unit: with the option on and more than one unit among the visible curves, the
// plot is split into stacked strips, one for each unit in the order the units first appear in
// the legend, each with a value scale of its own. They share the time axis and the legend.
#pragma once

#include "chart/chart_layout.h"
#include "chart/curve_points.h"
#include "logdata/records.h"

#include <optional>
#include <string>
#include <vector>

namespace kurvilo {

// The units of the visible curves (a pair's is its first channel's), each once, in channel order.
std::vector<std::string> strip_units(const AppState& app);

// The option is on, there is more than one unit, and the view's strips follow the units.
bool strips_shown(const AppState& app);

// Makes the view's strips follow the units: a unit already there keeps its scale, a new one
// gets the single scale. Returns the new strips.
std::vector<std::size_t> follow_units(AppState& app);

// A strip's rows: from top to bottom, its value scale's bottom edge.
struct StripBand {
    int top = 0;
    int bottom = 0;
};

// The strips' rows in the plot, from the top: equal heights, two text units apart (room for the
// labels at the edges of neighbouring strips).
std::vector<StripBand> strip_bands(const ChartLayout& layout, std::size_t count);

// The strip of a channel's curve (a pair's by its first channel); none when the strips are not
// shown or the channel's unit has no strip.
std::optional<std::size_t> strip_of_channel(const AppState& app, int channel);

// The strip whose rows hold y; none outside every strip or with the strips not shown.
std::optional<std::size_t> strip_at(const AppState& app, const ChartLayout& layout, int y);

// Each channel's value scale in this layout: its strip's when the strips are shown, else the
// single one. base is the strip bottom's height above the plot's bottom.
std::vector<CurveScale> curve_scales(const AppState& app, const ChartLayout& layout);

}  // namespace kurvilo
