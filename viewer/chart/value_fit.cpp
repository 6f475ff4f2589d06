// The fit: the first guess from the extremes' leading digits, then ranges of one significant
// digit upward until one holds the values with its bottom on a label step.
#include "chart/value_fit.h"

#include "chart/strips.h"
#include "chart/value_grid.h"
#include "logdata/log_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kurvilo {

namespace {

// Also ends the search in containing_scale, whose ranges would otherwise grow without a limit.
constexpr double largest_range = 1e30;

// "%E" of v: the leading integer (sign included) and the exponent.
void decompose(double v, int& mantissa, int& exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%E", v);
    // strtol stops at the decimal point, which cuts toward zero: 186 prints as 1.860000E+02 and
    // gives 1 and 2, while -19 gives -1 and 1. Zero gives 0 and 0.
    mantissa = static_cast<int>(std::strtol(text, nullptr, 10));
    const char* e = std::strchr(text, 'E');
    exponent = e == nullptr ? 0 : static_cast<int>(std::strtol(e + 1, nullptr, 10));
}

// k times ten to the e, written as "%d.0E%+d" and read back.
double compose(int mantissa, int exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.0E%+d", mantissa, exponent);
    return std::strtod(text, nullptr);
}

// Both edges count as inside, so a value exactly on the top or bottom of the scale fits.
bool holds(const ValueScale& scale, double minimum, double maximum, int k) {
    return scale.value_offset <= minimum && scale.value_offset + k * scale.value_range >= maximum;
}

}  // namespace

// From 100 to 130 the span is 36, the range 40, the bottom 100 - 4 = 96 and the offset 90. Equal
// values have span 0 and get the range 1. The result is only a guess: cutting the offset to one
// digit can leave the maximum above the scale or, below zero, the minimum under it, so
// containing_scale checks it with holds.
std::optional<ValueScale> scale_for_values(float minimum, float maximum) {
    const float span = (maximum - minimum) * 1.2f;
    if (!std::isfinite(span) || span < 0) return std::nullopt;
    int m, e;
    decompose(span, m, e);
    // m + 1 may be 10, which compose reads correctly: "10.0E+0" is 10.
    const float range = static_cast<float>(compose(m + 1, e));
    const float bottom = minimum - range / 10;
    if (!std::isfinite(bottom)) return std::nullopt;
    decompose(bottom, m, e);
    float offset = static_cast<float>(compose(m, e));
    // From 0 to 10 the bottom would be -2; values that are not negative start at 0 instead.
    if (!(offset > 0) && !(minimum < 0)) offset = 0;
    return ValueScale{range, offset};
}

double label_step(double value_range, int plot_height, int text_unit, int k) {
    // grid_divisions gives at least 1, so this never divides by zero.
    return k * value_range / static_cast<double>(grid_divisions(value_range, text_unit, plot_height));
}

std::optional<ValueScale> containing_scale(double minimum, double maximum, int plot_height, int text_unit, int k) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum > maximum) return std::nullopt;
    const auto guess = scale_for_values(static_cast<float>(minimum), static_cast<float>(maximum));
    // The check uses the double values, since the guess was made from values rounded to float.
    if (guess && guess->value_range <= largest_range && holds(*guess, minimum, maximum, k)) return guess;
    int m = 1;
    int e = 0;
    // Taking the guess apart again turns its float range into a clean double, 0.3f into 0.3.
    // Without a usable guess the search starts at 1.
    if (guess && guess->value_range > 0) decompose(guess->value_range, m, e);
    // From 190 to 220 the guess is range 40 with offset 100, which ends at 140 and fails. On a
    // plot 400 high with text unit 10 and k = 1, range 40 has 8 divisions and a step of 5, so the
    // offset becomes 190 and the top 230, which holds.
    for (double range = compose(m, e); range <= largest_range; range = compose(m, e)) {
        const double step = label_step(range, plot_height, text_unit, k);
        double offset = std::floor(minimum / step) * step;
        // Rounding in the product can land just above the minimum, which holds would then reject.
        if (offset > minimum) offset -= step;
        const ValueScale scale{range, offset};
        if (std::isfinite(offset) && holds(scale, minimum, maximum, k)) return scale;
        // After 9 comes 1 of the next power of ten: 90 is followed by 100.
        if (++m == 10) {
            m = 1;
            ++e;
        }
    }
    return std::nullopt;
}

std::optional<ValueSpan> drawn_span(const AppState& app, const std::vector<ChannelExtremes>& extremes,
                                    const std::optional<std::string>& unit) {
    const LogState& log = app.log;
    const bool pairs = app.view.pair_mode != 0;
    std::optional<ValueSpan> span;
    const auto take = [&](double low, double high) {
        if (!span) span = ValueSpan{low, high};
        span->minimum = std::min(span->minimum, low);
        span->maximum = std::max(span->maximum, high);
    };
    const int count = std::min<int>(log.channel_count, static_cast<int>(extremes.size()));
    for (int i = 0; i < count; i += pairs ? 2 : 1) {
        const Channel& channel = log.channels[i];
        // In pair mode only the first channel's visibility and unit count, as in strip_units.
        if (channel.visible == 0 || (unit && channel.unit != *unit)) continue;
        const ChannelExtremes& a = extremes[i];
        if (!a.any) continue;
        if (!pairs) {
            take(a.minimum + channel.offset, a.maximum + channel.offset);
            continue;
        }
        // The partner of an odd last channel is the zeroed spare record: its value is 0. The
        // sum of the extremes holds every sum of the pair's cells.
        ChannelExtremes b{0, 0, true};
        if (i + 1 < count) b = extremes[i + 1];
        if (!b.any) continue;
        // A first channel from 1 to 3 with offset 5 and a partner from 10 to 20 give 21 to 33. The
        // partner's own offset plays no part.
        take(a.minimum + b.minimum + 2 * channel.offset, a.maximum + b.maximum + 2 * channel.offset);
    }
    return span;
}

// The extremes are read once and shared by all strips. One fitted scale is enough for true, even
// if others stayed as they were.
bool fit_values(AppState& app, const ChartLayout& layout, Instant from, Instant to, std::optional<std::size_t> strip) {
    if (!app.log.log_file || !has_plot_area(layout)) return false;
    const std::vector<ChannelExtremes> extremes = channel_extremes(
        *app.log.log_file, app.log.channel_count, static_cast<char>(app.settings.separator), from, to);
    const int k = app.view.pair_mode != 0 ? 2 : 1;
    bool fitted = false;
    // range and offset refer to the view's own fields and are written together, only once a scale
    // is found, so a failed fit leaves the old pair whole.
    const auto fit = [&](const std::optional<std::string>& unit, int height, double& range, double& offset) {
        const auto span = drawn_span(app, extremes, unit);
        if (!span) return;
        if (const auto scale = containing_scale(span->minimum, span->maximum, height, layout.text_unit, k)) {
            range = scale->value_range;
            offset = scale->value_offset;
            fitted = true;
        }
    };
    // Without strips the strip argument is ignored and the single scale is fitted to all visible
    // curves.
    if (!strips_shown(app)) {
        fit(std::nullopt, layout.plot_height, app.view.value_range, app.view.value_offset);
        return fitted;
    }
    const std::vector<StripBand> bands = strip_bands(layout, app.view.strips.size());
    for (std::size_t s = 0; s < app.view.strips.size(); ++s) {
        if (strip && *strip != s) continue;
        StripScale& scale = app.view.strips[s];
        // The strip's own height goes in, not the plot's, because the number of divisions and so
        // the label step depend on it.
        fit(scale.unit, bands[s].bottom - bands[s].top, scale.value_range, scale.value_offset);
    }
    return fitted;
}

}  // namespace kurvilo
