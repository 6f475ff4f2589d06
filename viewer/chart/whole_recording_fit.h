// Fitting the view to the whole recording: its first row at the plot's left edge, its last
// inside the plot, and value scales that hold every value the visible curves draw.
#pragma once

#include "chart/value_fit.h"
#include "logdata/records.h"
#include "logdata/span_and_extremes.h"

namespace kurvilo {

// Fits the view to what the range scan found, in a window whose client area is client_width
// by client_height. Without any value drawn the vertical view stays; a window without a plot
// keeps its scale.
void fit_whole_recording(AppState& state, const RowScan& found, int client_width, int client_height);

}  // namespace kurvilo
