// View steps, jumps, zooms, shifts, the scroll buttons, the wheel and the "/TOTAL" fit, with the
// exact arithmetic the saved views depend on: float fields in single precision, the scale and
// instants in double, conversions to instants truncating toward zero (to whole seconds at a
// second per pixel and coarser, to the microsecond below).
#include "shell/view_navigation.h"

#include "chart/view_clamp.h"
#include "chart/window_plot.h"
#include "logdata/appended_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kurvilo {

namespace {

// Instant plus a time without overflow: far-off views from a settings file saturate.
Instant add_seconds(Instant t, Instant s) {
    std::int64_t sum;
    if (__builtin_add_overflow(t.microseconds, s.microseconds, &sum))
        return Instant::from_microseconds(s.microseconds > 0 ? INT64_MAX : INT64_MIN);
    return Instant::from_microseconds(sum);
}

Instant minus_seconds(Instant t, Instant s) {
    if (s.microseconds == INT64_MIN) return t.microseconds < 0 ? Instant::from_microseconds(t.microseconds - INT64_MIN) : Instant::from_microseconds(INT64_MAX);
    return add_seconds(t, -s);
}

Instant not_before(Instant t, Instant first) { return t < first ? first : t; }
Instant not_after(Instant t, Instant last) { return t > last ? last : t; }

// The instant seconds after t: at a second per pixel and coarser, t + seconds cut to whole
// seconds as a whole; below, t plus the seconds cut to the microsecond.
Instant instant_after(Instant t, double seconds, double seconds_per_pixel) {
    if (seconds_per_pixel < 1.0) return add_seconds(t, instant_from_seconds(seconds));
    return instant_of(seconds_of(t) + seconds);
}

void move_window_start_by(AppState& state, double seconds) {
    ViewState& view = state.view;
    view.window_start = instant_after(view.window_start, seconds, view.seconds_per_pixel);
}

}  // namespace

Instant instant_of(double seconds) {
    if (std::isnan(seconds)) return 0;
    return instant_in_view_grain(seconds, 1.0);
}

float round_to_leading_digit(float v) {
    if (!std::isfinite(v)) return v;
    char text[32];
    std::snprintf(text, sizeof text, "%E", static_cast<double>(v));
    char* point = std::strchr(text, '.');
    char* exponent = std::strchr(text, 'E');
    if (point != nullptr && exponent != nullptr) {
        for (char* p = point + 1; p < exponent; ++p) *p = '0';
    }
    return std::strtof(text, nullptr);
}

void record_view(ViewState& view) {
    if (view.history_count < view_history_size) ++view.history_count;
    view.view_history[view.history_top] = {view.window_start, view.value_offset, view.value_range,
                                           view.seconds_per_pixel};
    view.history_top = (view.history_top + 1) % view_history_size;
}

void go_back(ViewState& view, Host& host) {
    if (view.history_count == 0) return;
    --view.history_count;
    view.history_top = (view.history_top + view_history_size - 1) % view_history_size;
    const ViewSnapshot& snapshot = view.view_history[view.history_top];
    view.window_start = snapshot.window_start;
    view.value_offset = snapshot.value_offset;
    view.value_range = snapshot.value_range;
    view.seconds_per_pixel = snapshot.seconds_per_pixel;
    host.invalidate();
}

Instant instant_at_client_x(const ViewState& view, int client_width, int x) {
    const int left = window_plot(client_width).left;
    return instant_after(view.window_start, (x - left) * view.seconds_per_pixel, view.seconds_per_pixel);
}

void zoom_at_anchor(AppState& state, Host& host, int anchor_x, float f) {
    ViewState& view = state.view;
    record_view(view);
    const Instant centre = instant_at_client_x(view, host.client_width(), anchor_x);
    view.seconds_per_pixel = view.seconds_per_pixel / f;
    if (view.seconds_per_pixel < 0.0) view.seconds_per_pixel = 1.0;
    if (view.seconds_per_pixel < finest_seconds_per_pixel) view.seconds_per_pixel = finest_seconds_per_pixel;
    const int half = window_plot(host.client_width()).width / 2;
    view.window_start =
        minus_seconds(centre, instant_in_view_grain(half * view.seconds_per_pixel, view.seconds_per_pixel));
    host.invalidate();
}

int fixed_zoom_anchor(const Host& host) {
    const PlotSpan plot = window_plot(host.client_width());
    return plot.left + plot.width / 2;
}

void step_back(AppState& state, Host& host, int seconds) {
    record_view(state.view);
    state.view.window_start =
        not_before(minus_seconds(state.view.window_start, seconds), state.log.first_instant);
    host.invalidate();
}

void step_forward(AppState& state, Host& host, int seconds) {
    record_view(state.view);
    state.view.window_start =
        not_after(add_seconds(state.view.window_start, seconds), state.log.last_instant);
    host.invalidate();
}

void jump_to_start(AppState& state, Host& host) {
    state.view.window_start = state.log.first_instant;
    host.invalidate();
}

void jump_to_end(AppState& state, Host& host) {
    // Rows appended since the last look count first, so that following shows them.
    take_in_appended_rows(state.log, static_cast<char>(state.settings.separator));
    const Instant shown = seconds_inside_plot(state.view.seconds_per_pixel, window_plot(host.client_width()).width);
    state.view.window_start =
        not_before(minus_seconds(state.log.last_instant, shown), state.log.first_instant);
    host.invalidate();
}

void shift_up_a_tenth(ViewState& view, Host& host) {
    record_view(view);
    view.value_offset = view.value_offset + view.value_range / 10;
    host.invalidate();
}

void shift_down_a_tenth(ViewState& view, Host& host) {
    record_view(view);
    view.value_offset = view.value_offset - view.value_range / 10;
    host.invalidate();
}

namespace {

// Steps 2 to 6 of both vertical zooms, from the new range before rounding.
void set_vertical_range(ViewState& view, Host& host, float range) {
    record_view(view);
    range = round_to_leading_digit(range);
    view.value_offset = (view.value_offset * range) / view.value_range;
    view.value_range = range;
    view.value_offset = round_to_leading_digit(view.value_offset);
    host.invalidate();
}

}  // namespace

void vertical_zoom_in(ViewState& view, Host& host) {
    float range = 0.5f * view.value_range;
    if (range < 0.05f) range = 0.05f;
    set_vertical_range(view, host, range);
}

void vertical_zoom_out(ViewState& view, Host& host) { set_vertical_range(view, host, 2 * view.value_range); }

void scroll_button_up(AppState& state, Host& host) {
    ViewState& view = state.view;
    record_view(view);
    view.value_offset = view.value_offset + state.settings.button_scroll_y_percent * (view.value_range / 100);
    host.invalidate();
}

void scroll_button_down(AppState& state, Host& host) {
    ViewState& view = state.view;
    record_view(view);
    view.value_offset = view.value_offset - state.settings.button_scroll_y_percent * (view.value_range / 100);
    host.invalidate();
}

namespace {

// Time of one horizontal button step: a whole number of hundredths of W - 80 pixels, so a
// window narrower than 180 pixels does not move.
double button_step_seconds(const AppState& state, const Host& host) {
    return state.settings.button_scroll_x_percent *
           (state.view.seconds_per_pixel * ((host.client_width() - 80) / 100));
}

}  // namespace

void scroll_button_left(AppState& state, Host& host) {
    record_view(state.view);
    move_window_start_by(state, -button_step_seconds(state, host));
    state.view.window_start = not_before(state.view.window_start, state.log.first_instant);
    host.invalidate();
}

void scroll_button_right(AppState& state, Host& host) {
    record_view(state.view);
    move_window_start_by(state, button_step_seconds(state, host));
    state.view.window_start = not_after(state.view.window_start, state.log.last_instant);
    host.invalidate();
}

void wheel_scroll(AppState& state, Host& host, int delta) {
    move_window_start_by(state, -delta * state.view.seconds_per_pixel);
    state.view.window_start = not_before(state.view.window_start, state.log.first_instant);
    state.view.window_start = not_after(state.view.window_start, state.log.last_instant);
    host.invalidate();
}

void fit_total(AppState& state, int client_width) {
    const int plot_width = window_plot(client_width).width;
    if (plot_width <= 0) return;
    state.view.window_start = state.log.first_instant;
    state.view.seconds_per_pixel =
        whole_recording_seconds_per_pixel(state.log.last_instant - state.log.first_instant, plot_width);
}

}  // namespace kurvilo
