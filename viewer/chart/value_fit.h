// Fitting the value scale to values: a full scale of one significant digit that contains them,
// with its bottom on a multiple of the label step, for the single scale or each strip's.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/channel_extremes.h"
#include "logdata/records.h"

#include <optional>
#include <string>
#include <vector>

namespace kurvilo {

struct ValueScale {
    double value_range;
    double value_offset;
};

// The first guess for values from minimum to maximum, in single precision: a full scale of one
// significant digit just above 1.2 times the span, and an offset cut toward zero to its leading
// digit (0 for values that are none of them negative). None when they give no finite scale.
std::optional<ValueScale> scale_for_values(float minimum, float maximum);

// The scale that holds every value from minimum to maximum on a plot plot_height high, whose
// value axis spans k times the range (2 in pair mode): the first guess where it holds them,
// else the smallest range of one significant digit from the guess's on, with the offset at the
// largest multiple of its label step at or below the minimum. None when no range up to 1e30
// holds them.
std::optional<ValueScale> containing_scale(double minimum, double maximum, int plot_height, int text_unit, int k);

// The label step of a scale on a plot plot_height high: k times the range over the divisions.
double label_step(double value_range, int plot_height, int text_unit, int k);

// The lowest and highest value the visible curves draw from these extremes (a channel's cells
// plus its offset; a pair's sum plus twice its first channel's offset), of the curves whose unit
// is unit, or of all when unit is none. None when no such curve has a value.
struct ValueSpan {
    double minimum;
    double maximum;
};
std::optional<ValueSpan> drawn_span(const AppState& app, const std::vector<ChannelExtremes>& extremes,
                                    const std::optional<std::string>& unit);

// Fits the value scales to the visible curves' values from `from` to `to` (both included) in
// this layout: every strip's when the strips are shown, else the single scale; with strip given,
// that strip's alone. A scale whose curves have no value, or values no scale holds, stays; false
// when no scale was fitted.
bool fit_values(AppState& app, const ChartLayout& layout, Instant from, Instant to,
                std::optional<std::size_t> strip = std::nullopt);

}  // namespace kurvilo
