// The two-row legend of channel names below the time axis: column k holds channel 2k above
// and channel 2k + 1 below, each cell filled with its channel's colour while it is visible.
#pragma once

#include "chart/chart_layout.h"
#include "logdata/records.h"
#include "platform/surface.h"

namespace kurvilo {

// Black or white, whichever reads better on a background of the colour.
Colour contrast_text_colour(Colour colour);

void draw_legend(Surface& surface, const ChartLayout& layout, const AppState& app);

}  // namespace kurvilo
