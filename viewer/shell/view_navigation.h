// Every operation that moves or scales the view, with the view history behind "z&urück".
// Each recording operation stores the current view first; all end with a repaint unless noted.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <optional>
#include <vector>

namespace kurvilo {

// Truncates toward zero to whole seconds; values beyond the instants' range saturate, NaN gives 0.
Instant instant_of(double seconds);

// Truncates v toward zero to one significant digit the way the "%E" text round trip does.
double round_to_leading_digit(double v);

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

void step_back(AppState& state, Host& host, Instant seconds);
void step_forward(AppState& state, Host& host, Instant seconds);
// The arrow keys' step: the settings' step, or a tenth of the span the plot shows where that is
// larger, so that a long view moves visibly; below a second a pixel, a tenth of the span.
Instant arrow_step(const AppState& state, const Host& host, int settings_step);
void jump_to_start(AppState& state, Host& host);
// Takes in the rows appended to the log since the last look, then shows the newest one at the
// plot's right edge (the follow step of a growing log is this jump). A log with another header
// in the log's place is opened first, through seams as any opening, and shown whole.
void jump_to_end(AppState& state, Host& host, const LogSeams& seams);

// The value operations act on the single scale, or with the strips shown on one strip: the
// strip under the pointer (at client y pointer_y), else the highlighted channel's, else all.
std::vector<std::size_t> value_key_strips(const AppState& state, const Host& host, std::optional<int> pointer_y);

void shift_up_a_tenth(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);
void shift_down_a_tenth(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);
// Halve or double the range, rounded to one significant digit; the middle value stays within a
// label step, the new offset being on a multiple of the new label step.
void vertical_zoom_in(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);
void vertical_zoom_out(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);
// The zoom of a scale shown on a plot plot_height high whose axis spans k times the range.
void zoom_value_scale(double& offset, double& range, double new_range, int plot_height, int k);
// Zooms the values by factor f around the value at client y (the mouse wheel with Ctrl).
void zoom_values_at(AppState& state, Host& host, int y, double f);
// Shows the values between client rows pressed (where the Shift rectangle began, which picks the
// strip) and released, when they are apart; false otherwise.
bool zoom_values_to_rows(AppState& state, Host& host, int pressed, int released);
// Fits the value scales to the visible curves' values in the view's time span ("&Werte
// anpassen"); recorded.
void fit_values_to_view(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);

// "Achsen je &Einheit": turns the strips on, each strip's scale fitted to the whole recording,
// or off again; recorded.
void toggle_axes_per_unit(AppState& state, Host& host);

void scroll_button_up(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);
void scroll_button_down(AppState& state, Host& host, std::optional<int> pointer_y = std::nullopt);
void scroll_button_left(AppState& state, Host& host);
void scroll_button_right(AppState& state, Host& host);

// The wheel moves the view by delta pixels' worth of time (120 per notch); not recorded.
void wheel_scroll(AppState& state, Host& host, int delta);

// The "/TOTAL" fit on a size change: the whole recording inside the plot, with the scale of
// "g&anze Datei". No repaint.
void fit_total(AppState& state, int client_width);

}  // namespace kurvilo
