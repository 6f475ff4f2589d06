// Strip units, their rows in the plot, and the scale each curve is drawn with.
#include "chart/strips.h"

#include "logdata/row_parse.h"

#include <algorithm>

namespace kurvilo {

// Finds which strips the plot needs and keeps the view's stored strips in step with them. The
// units come afresh from the visible curves on each call, and strip_of_channel, strip_at and
// curve_scales use the stored strips only while strips_shown finds both lists equal. After a
// change of visibility, units or pair mode, follow_units has to run first, or these functions act
// as if there were one single scale.
std::vector<std::string> strip_units(const AppState& app) {
    std::vector<std::string> units;
    const int step = app.view.pair_mode != 0 ? 2 : 1;
    for (int i = 0; i < app.log.channel_count; i += step) {
        const Channel& channel = app.log.channels[i];
        if (channel.visible == 0) continue;
        if (std::find(units.begin(), units.end(), channel.unit) == units.end()) units.push_back(channel.unit);
    }
    return units;
}

bool strips_shown(const AppState& app) {
    if (app.view.axes_per_unit == 0 || app.view.strips.size() < 2) return false;
    const std::vector<std::string> units = strip_units(app);
    if (units.size() != app.view.strips.size()) return false;
    // The order counts too: stored strips V, A against units A, V are not shown.
    for (std::size_t s = 0; s < units.size(); ++s)
        if (units[s] != app.view.strips[s].unit) return false;
    return true;
}

std::vector<std::size_t> follow_units(AppState& app) {
    ViewState& view = app.view;
    std::vector<std::size_t> added;
    // With the option off the stored strips stay as they are, so their scales are still there when
    // it is turned on again.
    if (view.axes_per_unit == 0) return added;
    std::vector<StripScale> strips;
    for (const std::string& unit : strip_units(app)) {
        const auto kept = std::find_if(view.strips.begin(), view.strips.end(),
                                       [&](const StripScale& s) { return s.unit == unit; });
        // The size before the push is the new strip's index in the new order: strips V, A with
        // units V, bar, A give {1}. A unit that has gone loses its scale here.
        if (kept == view.strips.end()) added.push_back(strips.size());
        strips.push_back(kept != view.strips.end() ? *kept : StripScale{unit, view.value_offset, view.value_range});
    }
    if (strips != view.strips) view.strips = std::move(strips);
    return added;
}

std::vector<StripBand> strip_bands(const ChartLayout& layout, std::size_t count) {
    std::vector<StripBand> bands;
    if (count == 0) return bands;
    const int gap = 2 * layout.text_unit;
    const int n = static_cast<int>(count);
    // A plot 401 high with text unit 10 and three strips has gaps of 20 and heights of (401 - 40)
    // / 3 = 120.
    const int height = std::max((layout.plot_height - (n - 1) * gap) / n, 1);
    const int top = layout.plot_bottom - layout.plot_height;
    for (int s = 0; s < n; ++s) {
        const int strip_top = top + s * (height + gap);
        // The last strip ends on the plot's bottom and takes up the pixels the division left over:
        // in that example it runs from row 280 to 401, counted from the plot's top.
        bands.push_back({strip_top, s + 1 == n ? layout.plot_bottom : strip_top + height});
    }
    return bands;
}

std::optional<std::size_t> strip_of_channel(const AppState& app, int channel) {
    if (!strips_shown(app) || channel < 0 || channel >= app.log.channel_count) return std::nullopt;
    // Channel 5 becomes 4, so both channels of a pair get the same strip. The range check above
    // has already ruled out negative numbers.
    if (app.view.pair_mode != 0) channel -= channel % 2;
    const std::string& unit = app.log.channels[channel].unit;
    for (std::size_t s = 0; s < app.view.strips.size(); ++s)
        if (app.view.strips[s].unit == unit) return s;
    return std::nullopt;
}

std::optional<std::size_t> strip_at(const AppState& app, const ChartLayout& layout, int y) {
    if (!strips_shown(app)) return std::nullopt;
    const std::vector<StripBand> bands = strip_bands(layout, app.view.strips.size());
    for (std::size_t s = 0; s < bands.size(); ++s)
        if (y >= bands[s].top && y <= bands[s].bottom) return s;
    return std::nullopt;
}

std::vector<CurveScale> curve_scales(const AppState& app, const ChartLayout& layout) {
    CurveScale single;
    single.plot_height = layout.plot_height;
    single.value_range = app.view.value_range;
    single.value_offset = app.view.value_offset;
    single.commas_as_points = decimal_commas(static_cast<char>(app.settings.separator));
    // There is one entry for each channel, hidden ones included, so a channel's number is its
    // index. The max keeps a negative count from turning into a huge size.
    std::vector<CurveScale> scales(static_cast<std::size_t>(std::max(app.log.channel_count, 0)), single);
    if (!strips_shown(app)) return scales;
    const std::vector<StripBand> bands = strip_bands(layout, app.view.strips.size());
    for (int i = 0; i < app.log.channel_count; ++i) {
        const auto s = strip_of_channel(app, i);
        // A hidden channel whose unit no visible curve shares has no strip and keeps the single
        // scale.
        if (!s) continue;
        CurveScale& scale = scales[static_cast<std::size_t>(i)];
        scale.plot_height = bands[*s].bottom - bands[*s].top;
        scale.value_range = app.view.strips[*s].value_range;
        scale.value_offset = app.view.strips[*s].value_offset;
        // With the plot's bottom at 400 and a strip ending at 120, base is 280.
        scale.base = layout.plot_bottom - bands[*s].bottom;
    }
    return scales;
}

}  // namespace kurvilo
