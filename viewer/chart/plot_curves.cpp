// plot_curves: the anchor row found through the row index, start values from it, then one
// segment per curve and row until the plot's right edge, a key-down or the end of the log.
#include "chart/plot_curves.h"

#include "chart/curve_points.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kurvilo {

namespace {

// Styles outside the five known ones are drawn solid.
PenStyle pen_style_of(int line_style) {
    return line_style >= 0 && line_style <= 4 ? static_cast<PenStyle>(line_style) : PenStyle::solid;
}

struct Row {
    std::string_view text;
    Instant instant = -1;
};

class CurvePlotter {
public:
    CurvePlotter(AppState& app, Surface& surface, const ChartLayout& layout)
        : log_(app.log), view_(app.view), surface_(surface), layout_(layout),
          separator_(static_cast<char>(app.settings.separator)), pairs_(app.view.pair_mode != 0) {
        scale_.plot_height = layout.plot_height;
        scale_.value_range = view_.value_range;
        scale_.value_offset = view_.value_offset;
        scale_.commas_as_points = decimal_commas(separator_);
        for (int i = 0; i < log_.channel_count; ++i) {
            const Channel& channel = log_.channels[i];
            pens_.push_back({pen_style_of(channel.line_style),
                             i == view_.highlighted_channel ? 3 : 1, channel.colour});
        }
    }

    // Start values of every curve, visible or not, from the anchor row.
    void start_at(const Row& anchor) {
        previous_column_ = pixel_column(anchor.instant);
        CellWalker cells = row_cells(anchor.text);
        const bool marked = may_be_marked(anchor.text);
        for (int i = 0; i < log_.channel_count; i += curve_step()) {
            Channel& channel = log_.channels[i];
            const CurvePoint point = curve_point(cells, i, anchor.instant, marked);
            channel.sample = point.y;
            channel.sample_invalid = point.invalid;
        }
    }

    // Draws every visible curve's segment from the previous row into this one.
    void draw_row(const Row& row) {
        if (row.instant > log_.last_instant) log_.last_instant = row.instant;
        CellWalker cells = row_cells(row.text);
        const bool marked = may_be_marked(row.text);
        const double x0 = previous_column_;
        const double x1 = pixel_column(row.instant);
        for (int i = 0; i < log_.channel_count; i += curve_step()) {
            Channel& channel = log_.channels[i];
            if (channel.visible == 0) {
                // Passed over unread, in pair mode together with the partner's cell.
                cells.next_cell();
                if (pairs_ && i + 1 < log_.channel_count) cells.next_cell();
                continue;
            }
            const CurvePoint point = curve_point(cells, i, row.instant, marked);
            x_loop_ = to_pixel(x0);
            const double y0 = layout_.plot_bottom - std::trunc(channel.sample);
            const double y1 = layout_.plot_bottom - std::trunc(point.y);
            if ((x0 != x1 || y0 != y1) && !point.invalid && !channel.sample_invalid) {
                surface_.set_pen(pens_[i]);
                draw_segment(surface_, x0, y0, x1, y1);
            }
            channel.sample = point.y;
            channel.sample_invalid = point.invalid;
        }
        previous_column_ = x1;
    }

    // The start of the last segment handled: drawing ends once it reaches the right edge.
    bool reached_right_edge() const { return x_loop_ >= layout_.frame.right; }
    void stop() { x_loop_ = layout_.frame.right + 1; }

private:
    int curve_step() const { return pairs_ ? 2 : 1; }

    // The walker standing on the time cell, so that each next_cell gives a channel's cell.
    CellWalker row_cells(std::string_view text) const {
        CellWalker cells(text, separator_);
        cells.next_cell();
        return cells;
    }

    // Invalid cells need "#"; most rows have none, so the per-cell test is skipped for them.
    static bool may_be_marked(std::string_view text) {
        return std::memchr(text.data(), '#', text.size()) != nullptr;
    }

    CurvePoint curve_point(CellWalker& cells, int i, Instant instant, bool marked) const {
        const std::string_view cell = cells.next_cell();
        const double offset = log_.channels[i].offset;
        CurvePoint point;
        if (pairs_) {
            const bool partner_exists = i + 1 < log_.channel_count;
            const std::string_view partner = partner_exists ? cells.next_cell() : std::string_view();
            point = pair_point(cell, partner, partner_exists, marked, offset, scale_);
        } else {
            point = single_point(cell, marked, offset, scale_);
        }
        // A line without a readable date joins nothing, so that a blank line or a repeated
        // header in the middle of a log leaves a gap instead of a stroke to the far left.
        if (instant == -1) point.invalid = true;
        return point;
    }

    // trunc((instant - window_start) / seconds_per_pixel + plot_left), as a whole number.
    double pixel_column(Instant instant) const {
        return std::trunc(static_cast<double>(instant - view_.window_start) /
                              view_.seconds_per_pixel +
                          layout_.plot_left);
    }

    LogState& log_;
    const ViewState& view_;
    Surface& surface_;
    const ChartLayout& layout_;
    char separator_;
    bool pairs_;
    CurveScale scale_;
    std::vector<Pen> pens_;
    double previous_column_ = 0;  // x of the previous row's instant P
    int x_loop_ = 0;
};

// Reads the next data row; false at the end of the log (a last line without a line feed is
// not a row).
bool read_row(LogFile& file, char separator, Row& row) {
    const LineRead read = file.read_line();
    if (read.reached_end) return false;
    row.text = read.text;
    row.instant = row_instant(read.text, separator);
    return true;
}

}  // namespace

void plot_curves(AppState& app, Host& host, Surface& surface, const ChartLayout& layout) {
    const Rect& frame = layout.frame;
    surface.set_clip({layout.plot_left, frame.top, frame.right, layout.plot_bottom + 2});
    host.set_status_text("Diagramm wird gezeichnet, bitte warten!");

    LogFile& file = *app.log.log_file;
    const char separator = static_cast<char>(app.settings.separator);
    const Instant window_start = app.view.window_start;
    CurvePlotter plotter(app, surface, layout);

    // The row index skips the blocks whose rows all lie before the view; reading on from there
    // finds the same anchor row as a read from the first line.
    if (seek_for_instant(file, window_start, separator)) file.read_line();
    std::string anchor_text;
    Row anchor;
    Row row;
    bool have_anchor = false;
    bool more = read_row(file, separator, row);
    while (more && row.instant < window_start) {
        anchor_text.assign(row.text);
        anchor.instant = row.instant;
        have_anchor = true;
        more = read_row(file, separator, row);
    }

    if (more) {
        if (!have_anchor) {
            // The very first data row lies in the view: it is its own anchor.
            anchor_text.assign(row.text);
            anchor.instant = row.instant;
            more = read_row(file, separator, row);
        }
        anchor.text = anchor_text;
        plotter.start_at(anchor);
        for (long rows = 1; more && !plotter.reached_right_edge(); ++rows) {
            plotter.draw_row(row);
            if (rows % rows_per_keyboard_pump == 0 && host.pump_keyboard()) plotter.stop();
            if (!plotter.reached_right_edge()) more = read_row(file, separator, row);
        }
    }

    host.set_status_text("bereit");
    surface.clear_clip();
}

}  // namespace kurvilo
