// The span of time a chart shows: the instants at its plot's left and right edges, as the
// drawing places them. The data export writes the rows of this span.
#pragma once

#include "chart/window_plot.h"
#include "logdata/records.h"
#include "platform/surface.h"

#include <optional>

namespace kurvilo {

struct TimeSpan {
    Instant from = 0;  // both included
    Instant to = 0;
};

// Corrects the view for good as a drawing in this frame would, then gives the first and the
// last instant drawn inside the plot; none when the frame leaves no plot.
std::optional<TimeSpan> shown_time_span(ViewState& view, const LogState& log, const Rect& frame, int text_unit);

}  // namespace kurvilo
