// The whole-recording fit: the horizontal scale from the plot's width (the geometry the chart
// draws in), the vertical one from the extremes rounded to one significant digit.
#include "chart/whole_recording_fit.h"

#include "chart/view_clamp.h"
#include "chart/window_plot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kurvilo {

namespace {

// "%E" of v: the leading integer (sign included) and the exponent.
void decompose(float v, int& mantissa, int& exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%E", static_cast<double>(v));
    mantissa = static_cast<int>(std::strtol(text, nullptr, 10));
    const char* e = std::strchr(text, 'E');
    exponent = e == nullptr ? 0 : static_cast<int>(std::strtol(e + 1, nullptr, 10));
}

// k times ten to the e, written as "%d.0E%+d" and read back in single precision.
float compose(int mantissa, int exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.0E%+d", mantissa, exponent);
    return std::strtof(text, nullptr);
}

}  // namespace

void fit_whole_recording(const RowScan& found, int client_width, ViewState& view) {
    // Without a single value there is no vertical scale to fit; the vertical view stays.
    if (found.any_value) {
        if (const auto scale = scale_for_values(found.minimum, found.maximum)) {
            view.value_range = scale->value_range;
            view.value_offset = scale->value_offset;
        }
    }
    view.window_start = found.first;
    // The whole recording inside the window's plot, its last row too; a window without a plot
    // has no width to fit into, and its scale stays.
    const int plot_width = window_plot(client_width).width;
    if (plot_width > 0)
        view.seconds_per_pixel = whole_recording_seconds_per_pixel(found.last - found.first, plot_width);
}

std::optional<ValueScale> scale_for_values(float minimum, float maximum) {
    const float span = (maximum - minimum) * 1.2f;
    if (!std::isfinite(span) || span < 0) return std::nullopt;
    int m, e;
    decompose(span, m, e);
    ValueScale scale;
    scale.value_range = compose(m + 1, e);
    const float bottom = minimum - scale.value_range / 10;
    if (!std::isfinite(bottom)) return std::nullopt;
    decompose(bottom, m, e);
    scale.value_offset = compose(m, e);
    if (!(scale.value_offset > 0) && !(minimum < 0)) scale.value_offset = 0;
    return scale;
}

}  // namespace kurvilo
