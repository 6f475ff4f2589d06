// The span of time a chart shows: the instants at its plot's left and right edges, as the
// drawing places them. The data export writes the rows of this span.
#pragma once

#include "logdata/records.h"
#include "platform/surface.h"

#include <optional>

namespace kurvilo {

// The main window's frame inside its client area (a margin above, the arrow buttons' column
// on the right) and its text unit.
inline constexpr int window_text_unit = 10;
Rect window_frame(int client_width, int client_height);

struct TimeSpan {
    Instant from = 0;  // both included
    Instant to = 0;
};

// Corrects the view for good as a drawing in this frame would, then gives the instants at the
// plot's edges; none when the frame leaves no plot.
std::optional<TimeSpan> shown_time_span(ViewState& view, const LogState& log, const Rect& frame, int text_unit);

}  // namespace kurvilo
