// Every operation that moves or scales the view, with the view history behind "z&urück".
// Each recording operation stores the current view first; all end with a repaint unless noted.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

namespace kurvilo {

// Truncates toward zero to whole seconds; values beyond the instants' range saturate, NaN gives 0.
Instant instant_of(double seconds);

// Truncates v toward zero to one significant digit the way the "%E" text round trip does.
float round_to_leading_digit(float v);

void record_view(ViewState& view);
void go_back(ViewState& view, Host& host);

// The instant drawn at client x in a client area client_width wide: window_start lies at the
// plot's left edge. Truncated toward zero to whole seconds (to the microsecond below a second per pixel).
Instant instant_at_client_x(const ViewState& view, int client_width, int x);

// Horizontal zoom by f: the instant at client x anchor_x ends up in the plot's middle, half
// the plot's width right of its left edge.
void zoom_at_anchor(AppState& state, Host& host, int anchor_x, float f);
// The anchor of the zoom keys and menu commands: the plot's middle, which stays in place.
int fixed_zoom_anchor(const Host& host);

void step_back(AppState& state, Host& host, int seconds);
void step_forward(AppState& state, Host& host, int seconds);
void jump_to_start(AppState& state, Host& host);
// Takes in the rows appended to the log since the last look, then shows the newest one at the
// plot's right edge (the follow step of a growing log is this jump).
void jump_to_end(AppState& state, Host& host);

void shift_up_a_tenth(ViewState& view, Host& host);
void shift_down_a_tenth(ViewState& view, Host& host);
void vertical_zoom_in(ViewState& view, Host& host);
void vertical_zoom_out(ViewState& view, Host& host);

void scroll_button_up(AppState& state, Host& host);
void scroll_button_down(AppState& state, Host& host);
void scroll_button_left(AppState& state, Host& host);
void scroll_button_right(AppState& state, Host& host);

// The wheel moves the view by delta pixels' worth of time (120 per notch); not recorded.
void wheel_scroll(AppState& state, Host& host, int delta);

// The "/TOTAL" fit on a size change: the whole recording inside the plot, with the scale of
// "g&anze Datei". No repaint.
void fit_total(AppState& state, int client_width);

}  // namespace kurvilo
