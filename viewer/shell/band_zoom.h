// Zoom to a marked band: with Ctrl held when the left button is released, the band's span of
// time becomes the plot's width. The band itself stays the mark it always was otherwise.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

namespace kurvilo {

// Bands narrower than this many pixels (a Ctrl-click) change nothing.
inline constexpr int band_zoom_min_px = 2;

// The instants at client x left_x and right_x (taken inside the plot) become the plot's left
// and right edges; the view is recorded first, so "z&urück" returns. False, with nothing
// changed, for a band too narrow. record false: the caller recorded the view already (a Shift
// rectangle zooms the values first).
bool zoom_to_band(AppState& state, Host& host, int left_x, int right_x, bool record = true);

}  // namespace kurvilo
