// Legend cells: colours, fill and the channel name of each cell.
#include "chart/legend.h"

namespace kurvilo {

namespace {

struct LegendCell {
    Rect rect;
    const Channel& look;  // gives colour and visibility
    const Channel& named;  // gives the name
    bool heavy;
};

void draw_cell(Surface& surface, const LegendCell& cell, const Settings& settings, int text_unit) {
    if (cell.look.visible != 0) {
        surface.set_text_colour(contrast_text_colour(cell.look.colour));
        surface.set_background_colour(cell.look.colour);
        surface.fill_rect(cell.rect, cell.look.colour);
    } else {
        surface.set_text_colour(black);
        surface.set_background_colour(white);
        surface.fill_rect(cell.rect, white);
    }
    // The name is not cut to its cell: the next cell's fill covers what runs over.
    const Font font = chart_font(settings, text_unit, text_unit,
                                 cell.heavy ? weight_heavy : weight_normal, 0);
    surface.draw_text(cell.rect.left, cell.rect.top, " " + cell.named.name + " ", font);
}

}  // namespace

Colour contrast_text_colour(Colour colour) {
    const Colour r = colour & 0xFF;
    const Colour g = (colour >> 8) & 0xFF;
    const Colour b = (colour >> 16) & 0xFF;
    const int weight = static_cast<int>(1.2 * r) + static_cast<int>(1.4 * g) + static_cast<int>(b);
    return weight <= 256 ? white : black;
}

void draw_legend(Surface& surface, const ChartLayout& layout, const AppState& app) {
    const LogState& log = app.log;
    const ViewState& view = app.view;
    const Rect& frame = layout.frame;
    const int u = layout.text_unit;
    const int columns = (log.channel_count + 1) / 2;
    if (columns == 0) return;  // a log without channels has no legend

    // On the window frame right + 10 is the client's right edge: the columns share its width.
    const int half = ((frame.right + 10 - frame.left) / columns) / 2;
    const int upper_top = offset_by_units(frame.bottom, -5.5, u);
    const int upper_bottom = offset_by_units(frame.bottom, -4.1, u);
    const int lower_top = frame.bottom - 4 * u;
    const int lower_bottom = offset_by_units(frame.bottom, -2.5, u);
    const bool pairs = view.pair_mode != 0;

    for (int r = 0; r < log.channel_count; r += 2) {
        const int left = frame.left + r * half;
        const int right = frame.left + (r + 2) * half - 1;
        // With an odd count channels[r + 1] is the zeroed spare record: a blank white cell.
        const Channel& upper = log.channels[r];
        const Channel& lower = log.channels[r + 1];
        draw_cell(surface, {{left, upper_top, right, upper_bottom}, upper, upper,
                            r == view.highlighted_channel},
                  app.settings, u);
        draw_cell(surface, {{left, lower_top, right, lower_bottom}, pairs ? upper : lower, lower,
                            r + 1 == view.highlighted_channel ||
                                (pairs && r == view.highlighted_channel)},
                  app.settings, u);
    }
    surface.set_text_colour(black);
}

}  // namespace kurvilo
