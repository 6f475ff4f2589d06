// Every operation that moves or scales the view, with the view history behind "z&urück".
// Each recording operation stores the current view first; all end with a repaint unless noted.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

namespace kurvilo {

// Truncates toward zero to whole seconds; values beyond the 64-bit range saturate, NaN gives 0.
Instant instant_of(double seconds);

// Truncates v toward zero to one significant digit the way the "%E" text round trip does.
float round_to_leading_digit(float v);

void record_view(ViewState& view);
void go_back(ViewState& view, Host& host);

// Horizontal zoom by f: the instant at client x anchor_x ends up (W - 60) div 2 pixels right
// of the left edge.
void zoom_at_anchor(AppState& state, Host& host, int anchor_x, float f);
// The anchor of the zoom keys and menu commands, which keeps the middle instant in place.
int fixed_zoom_anchor(const Host& host);

void step_back(AppState& state, Host& host, int seconds);
void step_forward(AppState& state, Host& host, int seconds);
void jump_to_start(AppState& state, Host& host);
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

// The "/TOTAL" fit on a size change: the whole recording over W - 60 pixels. No repaint.
void fit_total(AppState& state, int client_width);

}  // namespace kurvilo
