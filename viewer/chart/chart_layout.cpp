// The chart's layout arithmetic and its text fonts.
#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

namespace kurvilo {

namespace {

constexpr std::size_t face_name_max = 31;

// Cuts text to at most max_chars characters without splitting a UTF-8 sequence.
std::string first_characters(const std::string& text, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes look like 10xxxxxx, so only the byte that opens a character
        // counts.
        const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Compared before it is incremented, so the cut falls just before the first character too
        // many.
        if (starts_character && chars++ == max_chars) return text.substr(0, i);
    }
    return text;
}

}  // namespace

int legend_extra_height(int rows, int text_unit) {
    return rows <= 2 ? 0 : static_cast<int>((rows - 2) * 1.5 * text_unit);
}

ChartLayout chart_layout(const Rect& frame, int text_unit, const LegendGrid& legend) {
    ChartLayout layout;
    layout.frame = frame;
    layout.text_unit = text_unit;
    layout.legend = legend;
    // Needed before plot_bottom, which builds on it: at unit 10 with 4 legend rows, a frame bottom
    // of 600 gives 570 here and 400 there.
    layout.axis_bottom = frame.bottom - legend_extra_height(legend.rows, text_unit);
    layout.plot_left = frame.left + 10 * text_unit;
    layout.plot_bottom = layout.axis_bottom - 17 * text_unit;
    layout.plot_width = frame.right - layout.plot_left;
    layout.plot_height = layout.plot_bottom - frame.top;
    return layout;
}

bool frame_too_small(const Rect& frame, int text_unit) {
    // Passing this does not ensure a plot: at unit 12 a frame 200 high leaves 200 - 204 = -4,
    // which has_plot_area catches.
    return frame.bottom - frame.top <= 199 || frame.right - frame.left <= 99 || text_unit < 1;
}

bool has_plot_area(const ChartLayout& layout) {
    return layout.plot_width > 0 && layout.plot_height > 0;
}

int offset_by_units(int base, double factor, int text_unit) {
    // Base 10, factor -0.25 and unit 5 give 8.75, so 8; cutting the product first would give 9.
    return to_pixel(base + factor * text_unit);
}

int to_pixel(double position) {
    constexpr double limit = 1 << 28;
    // std::clamp would not remove a NaN, and casting one to int is undefined; infinities do end at
    // the limit.
    if (std::isnan(position)) return 0;
    return static_cast<int>(std::clamp(position, -limit, limit));
}

Font chart_font(const Settings& settings, int text_unit, int width, int weight, int escapement) {
    return Font{first_characters(settings.font_name, face_name_max),
                static_cast<int>(1.4 * text_unit), width, weight, escapement};
}

}  // namespace kurvilo
