// Pointer, button, wheel and context-menu messages: the status-bar readout of the instant and
// value under the pointer, legend clicks, the rubber band, the double-click zoom and the choice
// of context menu. All limits are measured from the client area's bottom edge B, raised by the
// legend's rows beyond two.
#include "base/fraction_text.h"
#include "base/local_time.h"
#include "chart/strips.h"
#include "chart/window_plot.h"
#include "shell/band_zoom.h"
#include "shell/legend_hit.h"
#include "shell/shell.h"
#include "shell/view_navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kurvilo {

namespace {

constexpr int band_top = 20;
constexpr int plot_bottom_above_b = 170;  // the plot bottom line lies at B - 170 - extra
constexpr int legend_click_strip = 60;    // legend strips: y > B - strip - extra
constexpr int legend_readout_strip = 58;
constexpr int legend_menu_strip = 56;

// Double-click zoom by the distance d below the plot bottom line: the first row whose d lies
// above its threshold wins, so clicks high in the plot zoom in tenfold.
struct DoubleClickZoom {
    int d_above;
    float factor;
};
constexpr DoubleClickZoom double_click_zooms[] = {
    {40, 0.1f}, {20, 0.2f}, {0, 0.5f}, {-20, 2.0f}, {-40, 5.0f},
};
constexpr float double_click_zoom_high_in_plot = 10.0f;

float double_click_zoom_factor(int d) {
    for (const DoubleClickZoom& row : double_click_zooms) {
        if (d > row.d_above) return row.factor;
    }
    return double_click_zoom_high_in_plot;
}

std::string channel_label(const Channel& channel) {
    return channel.unit.empty() ? channel.name : channel.name + " (" + channel.unit + ")";
}

std::string readout_text(Instant t, double value) {
    const LocalTime at = local_time_of(t);
    const std::string fraction = millisecond_text(t);
    const char* format = "%02d.%02d.%04d, %02d:%02d:%02d%s --> Wert = %lf";
    const int n = std::snprintf(nullptr, 0, format, at.day, at.month, at.year, at.hour, at.minute, at.second,
                                fraction.c_str(), value);
    std::string text(static_cast<std::size_t>(n), '\0');
    std::snprintf(text.data(), text.size() + 1, format, at.day, at.month, at.year, at.hour, at.minute, at.second,
                  fraction.c_str(), value);
    return text;
}

}  // namespace

int Shell::legend_hit_at(int x, int y, int lower_limit, bool pair_aware) const {
    return legend_hit(state_, host_.client_width(), host_.client_height(), x, y, lower_limit, pair_aware);
}

int Shell::legend_extra() const {
    return window_legend_extra(state_, host_.client_width(), host_.client_height());
}

int Shell::plot_bottom_line() const { return host_.client_height() - plot_bottom_above_b - legend_extra(); }

void Shell::invert_band(int a, int b) {
    if (a == b) return;
    host_.invert_rect(std::min(a, b), band_top, std::max(a, b), plot_bottom_line());
}

void Shell::invert_rectangle(int x0, int y0, int x1, int y1) {
    if (x0 == x1 || y0 == y1) return;
    host_.invert_rect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void Shell::show_pointer_readout(int x, int y) {
    ViewState& view = state_.view;
    view.lookup_instant = instant_at_client_x(view, host_.client_width(), x);
    // The value at the pointer's height on the scale of the plot, or of the strip under it.
    int bottom = plot_bottom_line();
    int plot_height = bottom - band_top;
    double offset = view.value_offset;
    double range = view.value_range;
    view.lookup_unit.reset();
    const ChartLayout layout = window_layout(state_, host_.client_width(), host_.client_height());
    if (const auto strip = strip_at(state_, layout, y)) {
        const StripBand band = strip_bands(layout, view.strips.size())[*strip];
        bottom = band.bottom;
        plot_height = band.bottom - band.top;
        offset = view.strips[*strip].value_offset;
        range = view.strips[*strip].value_range;
        view.lookup_unit = view.strips[*strip].unit;
    }
    // A client too low to leave the plot any height reads the value at its bottom line.
    const double height_value = plot_height != 0 ? (bottom - y) * range / plot_height : 0.0;
    const double k = view.pair_mode != 0 ? 2.0 : 1.0;
    view.lookup_value = offset + k * height_value;
    host_.set_status_text(readout_text(view.lookup_instant, view.lookup_value));
    host_.start_timer(hover_timer_id, 1000);
    shell_.hover_timer_active = true;
}

void Shell::on_pointer_move(int x, int y) {
    if (shell_.hover_timer_active) {
        host_.stop_timer(hover_timer_id);
        shell_.hover_timer_active = false;
    }
    if (!log_is_open()) return;
    shell_.pointer_y = y;
    if (shell_.band_anchor_x != 0) {
        if (shell_.band_is_rectangle || host_.shift_held()) {
            // The rectangle follows the pointer's height: the old mark off, the new one on.
            if (shell_.band_is_rectangle)
                invert_rectangle(shell_.band_start_x, shell_.band_start_y, shell_.band_anchor_x, shell_.band_anchor_y);
            else
                invert_band(shell_.band_start_x, shell_.band_anchor_x);
            shell_.band_is_rectangle = true;
            const int top = std::clamp(y, band_top, plot_bottom_line());
            invert_rectangle(shell_.band_start_x, shell_.band_start_y, x, top);
            shell_.band_anchor_y = top;
        } else {
            invert_band(shell_.band_anchor_x, x);
        }
        shell_.band_anchor_x = x;
        return;
    }
    if (y > host_.client_height() - legend_readout_strip - legend_extra()) {
        const int index = legend_hit_at(x, y, legend_lower_row, false);
        host_.set_status_text(index < state_.log.channel_count ? channel_label(state_.log.channels[index])
                                                               : std::string());
    } else if (x >= window_plot(host_.client_width()).left) {
        // Over the plot, where the named instant is the one drawn under the pointer.
        show_pointer_readout(x, y);
    }
}

void Shell::on_left_down(int x, int y) {
    if (!log_is_open()) return;
    if (y > host_.client_height() - legend_click_strip - legend_extra()) {
        const int index = legend_hit_at(x, y, legend_lower_row, true);
        if (index < state_.log.channel_count) {
            int& highlighted = state_.view.highlighted_channel;
            highlighted = highlighted == index ? -1 : index;
        }
        host_.invalidate();
        return;
    }
    // Take the last band off the screen before a new one starts (the pointer is not captured).
    if (shell_.band_end_x > shell_.band_start_x) invert_band(shell_.band_start_x, shell_.band_end_x);
    shell_.band_anchor_x = x;
    shell_.band_start_x = x;
    shell_.band_is_rectangle = false;
    shell_.band_start_y = std::clamp(y, band_top, plot_bottom_line());
    shell_.band_anchor_y = shell_.band_start_y;
}

void Shell::on_left_up(int x, int y, KeyModifiers modifiers) {
    if (shell_.band_anchor_x == 0) return;
    if (shell_.band_is_rectangle || modifiers.shift) {
        // The rectangle comes off the screen; its height zooms the values, its width the time.
        if (shell_.band_is_rectangle)
            invert_rectangle(shell_.band_start_x, shell_.band_start_y, shell_.band_anchor_x, shell_.band_anchor_y);
        else
            invert_band(shell_.band_start_x, shell_.band_anchor_x);
        const int top = std::clamp(y, band_top, plot_bottom_line());
        const int left = std::min(shell_.band_start_x, x);
        const int right = std::max(shell_.band_start_x, x);
        shell_.band_anchor_x = shell_.band_start_x = shell_.band_end_x = 0;
        shell_.band_is_rectangle = false;
        if (!log_is_open()) return;
        const bool values = zoom_values_to_rows(state_, host_, shell_.band_start_y, top);
        // Both zooms make one step of the view history.
        if (right - left > band_zoom_min_px) zoom_to_band(state_, host_, left, right, !values);
        return;
    }
    shell_.band_end_x = x;
    if (shell_.band_start_x > shell_.band_end_x) std::swap(shell_.band_start_x, shell_.band_end_x);
    shell_.band_anchor_x = 0;
    // The zoom's repaint takes the band off the screen; it is not brought back by the next press.
    if (modifiers.ctrl && log_is_open() && zoom_to_band(state_, host_, shell_.band_start_x, shell_.band_end_x)) {
        shell_.band_start_x = 0;
        shell_.band_end_x = 0;
    }
}

void Shell::on_left_double_click(int x, int y) {
    if (!log_is_open()) return;
    if (y > host_.client_height() - legend_click_strip - legend_extra()) {
        const int index = legend_hit_at(x, y, legend_lower_row, true);
        if (index < state_.log.channel_count) {
            Channel& channel = state_.log.channels[index];
            channel.visible = channel.visible != 0 ? 0 : 1;
        }
        host_.invalidate();
        return;
    }
    shell_.zoom_anchor_x = x;
    zoom_at_anchor(state_, host_, x, double_click_zoom_factor(y - plot_bottom_line()));
}

void Shell::on_wheel(int delta, bool ctrl, int y) {
    if (!ctrl) {
        wheel_scroll(state_, host_, delta);
        return;
    }
    // A notch away from the user shows a quarter less of the values, toward the user more.
    if (log_is_open() && delta != 0) zoom_values_at(state_, host_, y, std::pow(1.25, delta / 120.0));
}

void Shell::on_context_menu(int screen_x, int screen_y) {
    // Screen positions arrive as unsigned 16-bit values, so the menu key's -1, -1 is 65535.
    const ScreenPoint at{screen_x & 0xFFFF, screen_y & 0xFFFF};
    const ScreenPoint origin = host_.client_origin();
    shell_.zoom_anchor_x = at.x - origin.x;
    shell_.context_y = at.y - origin.y;
    const ContextMenu menu = shell_.context_y > host_.client_height() - legend_menu_strip - legend_extra()
                                 ? ContextMenu::channels
                                 : ContextMenu::view;
    const int chosen = host_.track_popup_menu(menu, at);
    if (chosen != 0) on_command(static_cast<unsigned long>(chosen));
}

}  // namespace kurvilo
