// "Dr&ucken": the chart in its current view on one landscape page, drawn by the same renderer
// as the window inside fixed page margins, with the time axis rescaled so that the page shows
// about the span the window shows.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"
#include "platform/surface.h"

namespace kurvilo {

// The printer's text unit; the window draws with 10.
inline constexpr int print_text_unit = 40;

// Pixels per centimetre across the page, in whole pixels.
int pixels_per_cm(const PrinterPage& page);
// The chart's frame on the page: margins of one centimetre, two at the top.
Rect print_frame(const PrinterPage& page);
// Seconds per printer pixel while printing: the window's span over window_width - 60 pixels
// spread over the frame's width - 60; 1.0 where that would fall below 0.00001.
double print_seconds_per_pixel(double window_seconds_per_pixel, int window_width, const Rect& frame);

// Draws the chart on a printer page with the print scale, then gives the view its scale back;
// the renderer's other corrections to the view stay.
void draw_print_page(AppState& app, Host& host, Surface& surface, const PrinterPage& page);

// The command: print dialog, then one page named "Diagramm"; a cancelled dialog changes nothing.
void print_chart(AppState& app, Host& host);

}  // namespace kurvilo
