// Value grid: division ladder, label formats and the grid lines.
#include "chart/value_grid.h"

#include <array>
#include <cstdio>
#include <limits>
#include <optional>

namespace kurvilo {

namespace {

struct LabelFormat {
    float range_above;  // strict: a range of exactly 60 takes the next row
    const char* format;
};

// Rows run from the largest threshold down because value_label stops at the first one exceeded;
// the lowest() row catches the small ranges.
constexpr std::array<LabelFormat, 4> label_formats{{
    {60.0f, "%7.0f"},
    {10.0f, "%6.1f"},
    {1.0f, "%6.2f"},
    {std::numeric_limits<float>::lowest(), "%6.3f"},
}};

}  // namespace

// Hidden channels have no say. The optional tells "no visible channel yet" from a visible channel
// whose unit is empty.
std::string common_unit(const LogState& log) {
    std::optional<std::string> unit;
    for (int i = 0; i < log.channel_count; ++i) {
        const Channel& channel = log.channels[i];
        if (channel.visible == 0) continue;
        if (!unit) unit = channel.unit;
        else if (*unit != channel.unit) return {};
    }
    return unit.value_or(std::string());
}

// Starts from hundredths of the range and drops powers of ten until lines are at least 2u apart.
// Range 50, u 10, height 400: 5000 shrinks to 5, the factor 5 is refused (500 is not below 400),
// the factor 2 accepted (200 is), giving 10 divisions 40 pixels apart.
long long grid_divisions(float value_range, int text_unit, int plot_height) {
    const long long u = text_unit;
    long long n = static_cast<long long>(100.0f * value_range);
    while (n > 0 && 2 * u * n > plot_height) n /= 10;
    if (10 * u * n < plot_height) n *= 5;
    if (4 * u * n < plot_height) n *= 2;
    // A range below 0.01 truncates to 0 above; draw_value_grid divides by this result.
    return n < 1 ? 1 : n;
}

// The range, not the value, picks the decimals, so all labels of one grid match: range 50 prints
// 12.5 as "12.5" padded to six characters.
std::string value_label(float value, float value_range, const std::string& unit) {
    const char* format = label_formats.back().format;
    for (const LabelFormat& row : label_formats) {
        if (value_range > row.range_above) {
            format = row.format;
            break;
        }
    }
    char number[64];
    std::snprintf(number, sizeof number, format, static_cast<double>(value));
    return std::string(number) + " " + unit;
}

void draw_value_grid(Surface& surface, const ChartLayout& layout, const ViewState& view,
                     const Settings& settings, const std::string& unit) {
    const int u = layout.text_unit;
    const int height = layout.plot_height;
    const long long n = grid_divisions(view.value_range, u, height);
    const Font font = chart_font(settings, u, static_cast<int>(0.9 * u), weight_normal, 0);

    surface.set_pen(grid_pen);
    surface.set_background_colour(white);
    surface.set_text_colour(black);
    for (long long i = 0; i <= n; ++i) {
        // Computed afresh from i, so rounding errors do not add up from line to line.
        float v = static_cast<float>(i) * view.value_range / static_cast<float>(n);
        // In pair mode the axis reads the sum of a pair of channels.
        if (view.pair_mode != 0) v *= 2.0f;
        // Multiplying before dividing spreads the remainder and puts line n exactly at the plot's
        // height: height 405 with 10 divisions gives 0, 40, 81, 121.
        const int d = static_cast<int>(height * i / n);
        surface.draw_text(layout.frame.left,
                          offset_by_units(layout.plot_bottom - d, -0.6, u),
                          value_label(view.value_offset + v, view.value_range, unit), font);
        surface.draw_line(layout.plot_left, layout.plot_bottom - d, layout.frame.right,
                          layout.plot_bottom - d);
    }
}

}  // namespace kurvilo
