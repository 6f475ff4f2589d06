// The one drawing operation of the chart, for the window and the printer alike: legend,
// value grid, time axis and curves of the open log inside a frame, sized by a text unit.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace kurvilo {

// Draws nothing for a frame under 200 x 100 pixels or without an open log. Corrects the view
// for good where it overshoots the recording, and raises last_instant when the log has grown.
// Always returns 0.
int render_chart(AppState& app, Host& host, Surface& surface, const Rect& frame, int text_unit);

}  // namespace kurvilo
