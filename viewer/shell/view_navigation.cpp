// View steps, jumps, zooms, shifts, the scroll buttons, the wheel and the "/TOTAL" fit, with the
// exact arithmetic the saved views depend on: value scales and the time scale in double,
// conversions to instants truncating toward zero (to whole seconds at a second per pixel and
// coarser, to the microsecond below). The value operations act on the single scale or on the
// strips of the axes per unit.
#include "shell/view_navigation.h"

#include "chart/shown_span.h"
#include "chart/strips.h"
#include "chart/value_fit.h"
#include "chart/view_clamp.h"
#include "chart/window_plot.h"
#include "logdata/appended_rows.h"
#include "logdata/log_file.h"
#include "logdata/log_open.h"
#include "shell/band_zoom.h"
#include "shell/log_opening.h"

#include <algorithm>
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

double round_to_leading_digit(double v) {
    if (!std::isfinite(v)) return v;
    char text[32];
    std::snprintf(text, sizeof text, "%E", v);
    char* point = std::strchr(text, '.');
    char* exponent = std::strchr(text, 'E');
    if (point != nullptr && exponent != nullptr) {
        for (char* p = point + 1; p < exponent; ++p) *p = '0';
    }
    return std::strtod(text, nullptr);
}

void record_view(ViewState& view) {
    if (view.history_count < view_history_size) ++view.history_count;
    view.view_history[view.history_top] = {view.window_start, view.value_offset, view.value_range,
                                           view.seconds_per_pixel, view.strips};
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
    view.strips = snapshot.strips;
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
    // Uses the same integer half width as zoom_at_anchor, so both agree on the middle pixel for
    // odd widths too.
    return plot.left + plot.width / 2;
}

Instant arrow_step(const AppState& state, const Host& host, int settings_step) {
    const int plot_width = window_plot(host.client_width()).width;
    const double spp = state.view.seconds_per_pixel;
    const Instant tenth = plot_width > 0 ? instant_in_view_grain(plot_width * spp / 10, spp) : 0;
    // The settings' steps are whole seconds, made for views of a second a pixel and coarser; in a
    // view below that they would leave the recording at the first press.
    if (spp < 1.0) return tenth;
    return std::max<std::int64_t>(settings_step, whole_seconds(tenth));
}

void step_back(AppState& state, Host& host, Instant seconds) {
    record_view(state.view);
    state.view.window_start =
        not_before(minus_seconds(state.view.window_start, seconds), state.log.first_instant);
    host.invalidate();
}

void step_forward(AppState& state, Host& host, Instant seconds) {
    record_view(state.view);
    state.view.window_start =
        not_after(add_seconds(state.view.window_start, seconds), state.log.last_instant);
    host.invalidate();
}

// Neither jump records the view, so repeated follow steps through jump_to_end do not push older
// views out of the history.
void jump_to_start(AppState& state, Host& host) {
    state.view.window_start = state.log.first_instant;
    host.invalidate();
}

void jump_to_end(AppState& state, Host& host, const LogSeams& seams) {
    // Rows appended since the last look count first, so that following shows them.
    const char separator = static_cast<char>(state.settings.separator);
    // Another log took the path (other channels): opened as the user would open it, once it
    // reads as a log; until its first row is written the next step looks again, without a
    // message on every step. The view the settings hold was the other log's: the new one is
    // shown whole, as any other log.
    if (take_in_appended_rows(state.log, separator) == AppendedRows::another_log &&
        file_reads_as_log(state.log.log_file->path(), separator)) {
        const std::optional<std::string> shown_header = state.log.header;
        open_log(state, host, state.log.file_path, seams);
        if (state.log.log_file && state.log.header != shown_header) show_whole_file(state, host, seams);
    }
    const Instant shown = seconds_inside_plot(state.view.seconds_per_pixel, window_plot(host.client_width()).width);
    state.view.window_start =
        not_before(minus_seconds(state.log.last_instant, shown), state.log.first_instant);
    host.invalidate();
}

namespace {

// The rows of the scale of strip s (or of the whole plot) in the window.
struct ScaleRows {
    int top;
    int bottom;
};

ScaleRows scale_rows(const AppState& state, const Host& host, std::optional<std::size_t> strip) {
    const ChartLayout layout = window_layout(state, host.client_width(), host.client_height());
    if (strip) {
        const std::vector<StripBand> bands = strip_bands(layout, state.view.strips.size());
        return {bands[*strip].top, bands[*strip].bottom};
    }
    return {layout.plot_bottom - layout.plot_height, layout.plot_bottom};
}

int axis_factor(const AppState& state) { return state.view.pair_mode != 0 ? 2 : 1; }

// Records the view, then changes each scale a value operation acts on, and repaints.
template <typename Change>
void change_value_scales(AppState& state, Host& host, std::optional<int> pointer_y, Change change) {
    ViewState& view = state.view;
    record_view(view);
    const std::vector<std::size_t> strips = value_key_strips(state, host, pointer_y);
    if (strips.empty()) {
        const ScaleRows rows = scale_rows(state, host, std::nullopt);
        change(view.value_offset, view.value_range, rows);
    }
    for (const std::size_t s : strips) {
        const ScaleRows rows = scale_rows(state, host, s);
        change(view.strips[s].value_offset, view.strips[s].value_range, rows);
    }
    host.invalidate();
}

}  // namespace

std::vector<std::size_t> value_key_strips(const AppState& state, const Host& host, std::optional<int> pointer_y) {
    if (!strips_shown(state)) return {};
    if (pointer_y) {
        const ChartLayout layout = window_layout(state, host.client_width(), host.client_height());
        if (const auto s = strip_at(state, layout, *pointer_y)) return {*s};
    }
    if (const auto s = strip_of_channel(state, state.view.highlighted_channel)) return {*s};
    std::vector<std::size_t> all(state.view.strips.size());
    for (std::size_t s = 0; s < all.size(); ++s) all[s] = s;
    return all;
}

void shift_up_a_tenth(AppState& state, Host& host, std::optional<int> pointer_y) {
    change_value_scales(state, host, pointer_y,
                        [](double& offset, double& range, const ScaleRows&) { offset = offset + range / 10; });
}

void shift_down_a_tenth(AppState& state, Host& host, std::optional<int> pointer_y) {
    change_value_scales(state, host, pointer_y,
                        [](double& offset, double& range, const ScaleRows&) { offset = offset - range / 10; });
}

void zoom_value_scale(double& offset, double& range, double new_range, int plot_height, int k) {
    const double r = round_to_leading_digit(new_range);
    if (!(r > 0) || !std::isfinite(r)) return;
    const double middle = offset + k * range / 2;
    const double step = label_step(r, plot_height, window_text_unit, k);
    double bottom = std::floor((middle - k * r / 2) / step) * step;
    if (!std::isfinite(bottom)) bottom = middle - k * r / 2;
    offset = bottom;
    range = r;
}

void vertical_zoom_in(AppState& state, Host& host, std::optional<int> pointer_y) {
    const int k = axis_factor(state);
    change_value_scales(state, host, pointer_y, [k](double& offset, double& range, const ScaleRows& rows) {
        double r = 0.5 * range;
        if (r < 0.05) r = 0.05;
        zoom_value_scale(offset, range, r, rows.bottom - rows.top, k);
    });
}

void vertical_zoom_out(AppState& state, Host& host, std::optional<int> pointer_y) {
    const int k = axis_factor(state);
    change_value_scales(state, host, pointer_y, [k](double& offset, double& range, const ScaleRows& rows) {
        zoom_value_scale(offset, range, 2 * range, rows.bottom - rows.top, k);
    });
}

void zoom_values_at(AppState& state, Host& host, int y, double f) {
    const int k = axis_factor(state);
    change_value_scales(state, host, y, [&](double& offset, double& range, const ScaleRows& rows) {
        const int height = rows.bottom - rows.top;
        if (height <= 0 || !(f > 0)) return;
        // The value under the pointer stays where it is.
        const double share = std::clamp(static_cast<double>(rows.bottom - y) / height, 0.0, 1.0);
        const double at = offset + share * k * range;
        range = range / f;
        offset = at - share * k * range;
    });
}

bool zoom_values_to_rows(AppState& state, Host& host, int top, int bottom) {
    // The rectangle acts on the strip where it began.
    const int pressed = top;
    if (top > bottom) std::swap(top, bottom);
    if (bottom - top < band_zoom_min_px) return false;
    const int k = axis_factor(state);
    change_value_scales(state, host, pressed, [&](double& offset, double& range, const ScaleRows& rows) {
        const int height = rows.bottom - rows.top;
        if (height <= 0) return;
        const int low = std::clamp(bottom, rows.top, rows.bottom);
        const int high = std::clamp(top, rows.top, rows.bottom);
        if (low - high < band_zoom_min_px) return;
        const double value_low = offset + k * range * (rows.bottom - low) / height;
        const double value_high = offset + k * range * (rows.bottom - high) / height;
        offset = value_low;
        range = (value_high - value_low) / k;
    });
    return true;
}

void fit_values_to_view(AppState& state, Host& host, std::optional<int> pointer_y) {
    record_view(state.view);
    follow_units(state);
    const ChartLayout layout = window_layout(state, host.client_width(), host.client_height());
    const std::optional<TimeSpan> span =
        shown_time_span(state.view, state.log, window_frame(host.client_width(), host.client_height()), window_text_unit);
    if (span) {
        const std::vector<std::size_t> strips = value_key_strips(state, host, pointer_y);
        if (strips.size() == 1) fit_values(state, layout, span->from, span->to, strips.front());
        else fit_values(state, layout, span->from, span->to);
    }
    host.invalidate();
}

void toggle_axes_per_unit(AppState& state, Host& host) {
    ViewState& view = state.view;
    record_view(view);
    view.axes_per_unit = view.axes_per_unit != 0 ? 0 : 1;
    if (view.axes_per_unit != 0) {
        view.strips.clear();
        follow_units(state);
        fit_values(state, window_layout(state, host.client_width(), host.client_height()), state.log.first_instant,
                   state.log.last_instant);
    }
    host.invalidate();
}

void scroll_button_up(AppState& state, Host& host, std::optional<int> pointer_y) {
    const int percent = state.settings.button_scroll_y_percent;
    change_value_scales(state, host, pointer_y, [percent](double& offset, double& range, const ScaleRows&) {
        offset = offset + percent * (range / 100);
    });
}

void scroll_button_down(AppState& state, Host& host, std::optional<int> pointer_y) {
    const int percent = state.settings.button_scroll_y_percent;
    change_value_scales(state, host, pointer_y, [percent](double& offset, double& range, const ScaleRows&) {
        offset = offset - percent * (range / 100);
    });
}

namespace {

// Time of one horizontal button step: a whole number of hundredths of W - 80 pixels, so a
// window narrower than 180 pixels does not move.
double button_step_seconds(const AppState& state, const Host& host) {
    // The integer division comes first: at client width 1000, 920 / 100 gives 9 pixels per
    // percent, so 10 percent at 2 seconds per pixel moves 180 seconds.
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

// A positive delta moves towards earlier times: 120 at 2 seconds per pixel goes back 240 seconds.
// Unlike the buttons, both limits apply whatever the direction.
void wheel_scroll(AppState& state, Host& host, int delta) {
    move_window_start_by(state, -delta * state.view.seconds_per_pixel);
    state.view.window_start = not_before(state.view.window_start, state.log.first_instant);
    state.view.window_start = not_after(state.view.window_start, state.log.last_instant);
    host.invalidate();
}

void fit_total(AppState& state, int client_width) {
    const int plot_width = window_plot(client_width).width;
    // A window too narrow for a plot keeps its previous view, and no scale is computed from a zero
    // or negative width.
    if (plot_width <= 0) return;
    state.view.window_start = state.log.first_instant;
    state.view.seconds_per_pixel =
        whole_recording_seconds_per_pixel(state.log.last_instant - state.log.first_instant, plot_width);
}

}  // namespace kurvilo
