// The curves: the open log read from the row where the view begins, every visible channel (or
// pair of channels) drawn as straight segments between consecutive rows up to the plot's
// right edge. Ends the render_chart call.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace kurvilo {

// Rows read, or summaries taken, between two looks at the keyboard; a key-down found there
// ends the drawing. Waiting for a worker's rows, the drawing looks every few milliseconds.
inline constexpr int rows_per_keyboard_pump = 4096;
inline constexpr int blocks_per_keyboard_pump = 256;

void plot_curves(AppState& app, Host& host, Surface& surface, const ChartLayout& layout);

}  // namespace kurvilo
