// Pulls the view back inside the recording before a chart is drawn. The corrections are
// written into ViewState for good, so navigation that overshot stays corrected.
#pragma once

#include "logdata/records.h"

namespace kurvilo {

// plot_width is W of the layout; with W <= 0 the two corrections that divide or multiply by
// it are skipped.
void clamp_view(ViewState& view, const LogState& log, int plot_width);

// The finest scale a view goes down to: a millisecond per pixel.
inline constexpr double finest_seconds_per_pixel = 0.001;

// The grain views are moved and named in: whole seconds at a second per pixel and coarser,
// where a second is at most a pixel (so views of whole-second logs stay what they were), and
// microseconds below. seconds cut toward zero to that grain, held inside the 64-bit range.
Instant instant_in_view_grain(double seconds, double seconds_per_pixel);

// The most time from the window's start to an instant that is still drawn inside a plot this
// wide: the largest whole number of grains below plot_width × seconds_per_pixel, since the
// plot's right edge itself lies outside its clip. 0 for a plot without width.
Instant seconds_inside_plot(double seconds_per_pixel, int plot_width);

// The whole-recording scale: the smallest whole number of seconds per pixel that puts the
// last instant inside the plot when the first lies at its left edge (span div W + 1); for a
// recording shorter in seconds than the plot is wide, the same in microseconds, down to the
// finest scale.
double whole_recording_seconds_per_pixel(Instant span, int plot_width);

}  // namespace kurvilo
