// Legend rows, cells, colours and the channel name of each cell.
#include "chart/legend.h"

#include "platform/text_encoding.h"

#include <algorithm>
#include <cmath>

namespace kurvilo {

namespace {

constexpr std::size_t legend_name_max = 40;

struct LegendCell {
    Rect rect;
    // A reference, so the channel must outlive the cell. In pair mode it can be another channel
    // than the one named in the text.
    const Channel& look;  // gives colour and visibility
    std::string text;
    bool heavy;
};

// sRGB channel byte to linear light.
double linear_light(Colour byte) {
    const double c = static_cast<double>(byte) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A hidden channel keeps its cell and name, in black on white, so the grid's positions don't
// depend on visibility.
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
    const Font font = chart_font(settings, text_unit, text_unit,
                                 cell.heavy ? weight_heavy : weight_normal, 0);
    surface.draw_text(cell.rect.left, cell.rect.top, cell.text, font);
}

bool names_fit(const LogState& log, int columns, int width, int text_unit) {
    // Rounded down in the same way as grid.half, so the test measures the cell that is drawn:
    // width 805 in 4 columns gives 200, not 201. columns must be at least 1.
    const long long cell_width = 2LL * ((width / columns) / 2);
    const int named = std::min<int>(log.channel_count, static_cast<int>(log.channels.size()));
    for (int i = 0; i < named; ++i) {
        // The 2 stands for the blanks draw_legend puts around the name. At a text unit of 8, a 200
        // pixel cell takes 25 characters, so a name of 23.
        const long long chars = static_cast<long long>(character_count(legend_name(log.channels[i].name))) + 2;
        if (chars * text_unit > cell_width) return false;
    }
    return true;
}

}  // namespace

Colour contrast_text_colour(Colour colour) {
    // Red is the lowest byte. Full blue, 0xFF0000, comes to 0.0722 and gets white text; full red
    // comes to 0.2126 and gets black.
    const double luminance = 0.2126 * linear_light(colour & 0xFF) + 0.7152 * linear_light((colour >> 8) & 0xFF) +
                             0.0722 * linear_light((colour >> 16) & 0xFF);
    return luminance < 0.179 ? white : black;
}

std::string legend_name(const std::string& name) {
    if (character_count(name) <= legend_name_max) return name;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool starts_character = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        // UTF-8 continuation bytes aren't counted, so i is the first byte of the 40th character
        // here and the cut never splits a character.
        if (starts_character && chars++ == legend_name_max - 1) return name.substr(0, i) + "\u2026";
    }
    return name;
}

LegendGrid legend_grid(const LogState& log, bool pair_mode, int width, int text_unit, int frame_height) {
    LegendGrid grid;
    const int count = log.channel_count;
    if (count <= 0 || text_unit < 1) return grid;
    const int step = pair_mode ? 2 : 1;
    // The plot keeps five text units of height under the time axis's 17.
    const int room = frame_height - 22 * text_unit;
    // Two rows stand even where they exceed the room; only growth is checked against it. Five
    // channels with long names go from 2 rows and 3 columns to 3 rows and 2 columns, in pair mode
    // to 4 rows. One column is the end, as more rows would not widen it.
    int rows = 2;
    while (rows < count && !names_fit(log, (count + rows - 1) / rows, width, text_unit) &&
           legend_extra_height(rows + step, text_unit) <= room)
        rows += step;
    grid.rows = rows;
    grid.columns = (count + rows - 1) / rows;
    grid.half = (width / grid.columns) / 2;
    return grid;
}

LegendGrid chart_legend_grid(const AppState& app, const Rect& frame, int text_unit) {
    return legend_grid(app.log, app.view.pair_mode != 0, frame.right + 10 - frame.left, text_unit,
                       frame.bottom - frame.top);
}

void draw_legend(Surface& surface, const ChartLayout& layout, const AppState& app) {
    const LogState& log = app.log;
    const ViewState& view = app.view;
    const Rect& frame = layout.frame;
    const int u = layout.text_unit;
    const LegendGrid grid = layout.legend;
    if (grid.columns == 0) return;  // a log without channels has no legend
    const bool pairs = view.pair_mode != 0;
    const Channel blank{};  // an empty cell after the last channel: white, two spaces

    for (int k = 0; k < grid.columns; ++k) {
        const int left = frame.left + 2 * k * grid.half;
        // One less than the next column's left. Pixels lost to rounding stay unused at the right.
        const int right = frame.left + (2 * k + 2) * grid.half - 1;
        for (int row = 0; row < grid.rows; ++row) {
            // The last row is the Part's lower row; the rows above it lie 1.5 units apart.
            const int above_last = grid.rows - 1 - row;
            const double row_top = frame.bottom - 4 * u - above_last * 1.5 * u;
            const int top = to_pixel(row_top);
            const int bottom = above_last == 0 ? offset_by_units(frame.bottom, -2.5, u) : to_pixel(row_top + 1.4 * u);
            // Counts down each column: with 4 rows, column 1 begins at channel 4.
            const int r = k * grid.rows + row;
            const Channel& named = r < log.channel_count ? log.channels[r] : blank;
            // In pair mode the second cell of a pair takes the first one's colours.
            const bool partner = pairs && row % 2 == 1;
            // Relies on legend_grid's even row count in pair mode, which keeps both cells of a
            // pair in one column. An odd last channel also colours the empty cell below it.
            const int look_index = partner ? r - 1 : r;
            const Channel& look = look_index < log.channel_count ? log.channels[look_index] : blank;
            const bool heavy = r == view.highlighted_channel || (partner && r - 1 == view.highlighted_channel);
            draw_cell(surface, {{left, top, right, bottom}, look, " " + legend_name(named.name) + " ", heavy}, app.settings,
                      u);
        }
    }
    // The last cell may have left white text set.
    surface.set_text_colour(black);
}

}  // namespace kurvilo
