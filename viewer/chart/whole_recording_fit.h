// Fitting the view to the whole recording: its first row at the plot's left edge, its last
// inside the plot, and a vertical scale around the extremes of all values.
#pragma once

#include "logdata/records.h"
#include "logdata/span_and_extremes.h"

#include <optional>

namespace kurvilo {

// Fits view to what the range scan found, in a window whose client area is client_width wide.
// Without any valid value the vertical view stays; a window without a plot keeps its scale.
void fit_whole_recording(const RowScan& found, int client_width, ViewState& view);

// The vertical view for values from minimum to maximum: a full scale of one significant digit
// just above 1.2 times the span, and an offset cut toward zero to its leading digit (0 for logs
// without negative values). None when the values give no finite scale.
struct ValueScale {
    float value_range;
    float value_offset;
};
std::optional<ValueScale> scale_for_values(float minimum, float maximum);

}  // namespace kurvilo
