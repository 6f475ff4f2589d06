// Value grid: division ladder, label formats and the grid lines.
#include "chart/value_grid.h"

#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

namespace kurvilo {

namespace {

struct LabelFormat {
    double range_above;  // strict: a range of exactly 60 takes the next row
    const char* format;
};

constexpr std::array<LabelFormat, 4> label_formats{{
    {60.0, "%7.0f"},
    {10.0, "%6.1f"},
    {1.0, "%6.2f"},
    {std::numeric_limits<double>::lowest(), "%6.3f"},
}};

// The leading blanks every label of an axis gives up, so that the widest one ends at the plot's
// left edge: a long unit ("1e8m3", "m³/h") would otherwise run into the curves. One number for
// all labels keeps the numbers right-aligned; labels that fit keep their blanks.
std::size_t blanks_to_drop(const std::vector<std::string>& labels, int room, int char_width) {
    std::size_t widest = 0;
    for (const std::string& label : labels) widest = std::max(widest, character_count(label));
    const long long overflow = static_cast<long long>(widest) * char_width - room;
    if (overflow <= 0 || char_width <= 0) return 0;
    return static_cast<std::size_t>((overflow + char_width - 1) / char_width);
}

std::string without_leading_blanks(const std::string& label, std::size_t most) {
    const std::size_t blanks = std::min(most, std::min(label.find_first_not_of(' '), label.size()));
    return label.substr(blanks);
}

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

long long grid_divisions(double value_range, int text_unit, int plot_height) {
    const double u = text_unit;
    // trunc(100 * range) as the single-precision product gives it, where it has one.
    const float single = static_cast<float>(value_range);
    double n = std::trunc(std::isfinite(single) ? static_cast<double>(100.0f * single) : 100.0 * value_range);
    if (!std::isfinite(n)) return 1;
    while (n > 0 && 2 * u * n > plot_height) n = std::trunc(n / 10);
    if (10 * u * n < plot_height) n *= 5;
    if (4 * u * n < plot_height) n *= 2;
    return n < 1 ? 1 : static_cast<long long>(n);
}

std::string value_label(double value, double value_range, const std::string& unit) {
    const char* format = label_formats.back().format;
    for (const LabelFormat& row : label_formats) {
        if (value_range > row.range_above) {
            format = row.format;
            break;
        }
    }
    char number[400];  // "%7.0f" of 1e30 and beyond
    std::snprintf(number, sizeof number, format, value);
    return std::string(number) + " " + unit;
}

void draw_value_grid(Surface& surface, const ChartLayout& layout, const GridScale& scale, bool pairs,
                     const Settings& settings, const std::string& unit) {
    const int u = layout.text_unit;
    const int height = scale.bottom - scale.top;
    const int bottom = scale.bottom;
    const long long n = grid_divisions(scale.value_range, u, height);
    const Font font = chart_font(settings, u, static_cast<int>(0.9 * u), weight_normal, 0);

    std::vector<std::string> labels;
    for (long long i = 0; i <= n; ++i) {
        double v = static_cast<double>(i) * scale.value_range / static_cast<double>(n);
        // In pair mode the axis reads the sum of a pair of channels.
        if (pairs) v *= 2.0;
        labels.push_back(value_label(scale.value_offset + v, scale.value_range, unit));
    }
    const std::size_t drop = blanks_to_drop(labels, layout.plot_left - layout.frame.left, font.width);

    surface.set_pen(grid_pen);
    surface.set_background_colour(white);
    surface.set_text_colour(black);
    for (long long i = 0; i <= n; ++i) {
        const int d = static_cast<int>(height * i / n);
        surface.draw_text(layout.frame.left, offset_by_units(bottom - d, -0.6, u),
                          without_leading_blanks(labels[static_cast<std::size_t>(i)], drop), font);
        surface.draw_line(layout.plot_left, bottom - d, layout.frame.right, bottom - d);
    }
}

}  // namespace kurvilo
