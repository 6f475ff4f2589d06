// Curve parts: the points of a row, the segments of a stretch of rows or of a summarised block,
// and one part read by a worker.
#include "chart/curve_rows.h"

#include "chart/chart_layout.h"
#include "chart/strips.h"
#include "logdata/log_file.h"
#include "logdata/row_parse.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace kurvilo {

namespace {

// The walker standing on the time cell, so that each next_cell gives a channel's cell.
CellWalker walker_on_time_cell(std::string_view text, char separator) {
    CellWalker cells(text, separator);
    cells.next_cell();
    return cells;
}

// Invalid cells need "#"; most rows have none, so the per-cell test is skipped for them.
bool may_be_marked(std::string_view text) {
    return std::memchr(text.data(), '#', text.size()) != nullptr;
}

// The point of channel i's curve; walks on over its cell (and its partner's in pair mode).
CurvePoint curve_point(const CurveRowRule& rule, CellWalker& cells, int i, bool dated, bool marked) {
    const double offset = rule.channel_offsets[i];
    CurvePoint point;
    if (rule.pairs) {
        const std::string_view cell = cells.next_cell();
        const bool partner_exists = i + 1 < rule.channel_count;
        const std::string_view partner = partner_exists ? cells.next_cell() : std::string_view();
        point = pair_point(cell, partner, partner_exists, marked, offset, rule.channel_scales[i]);
    } else {
        // The number read straight from the line where it can be, as the cell gives it.
        double a = 0;
        const bool has_number = cells.next_cell_number(rule.scale.commas_as_points, a);
        // An invalid cell such as 1.#IND00 still reads as the number it starts with.
        point = value_point(a, offset, rule.channel_scales[i]);
        if (!has_number || (marked && cell_is_invalid(cells.cell()))) point.invalid = true;
    }
    // A line without a readable date joins nothing, so that a blank line or a repeated header
    // in the middle of a log leaves a gap instead of a stroke to the far left.
    if (!dated) point.invalid = true;
    return point;
}

// The visible curves' points of a row into state, whose points are sized already.
void take_row(const CurveRowRule& rule, std::string_view text, std::optional<Instant> instant,
              CurveState& state) {
    state.column = pixel_column(rule, instant.value_or(before_every_instant));
    const bool marked = may_be_marked(text);
    CellWalker cells = walker_on_time_cell(text, rule.separator);
    int channel = 0;
    for (std::size_t slot = 0; slot < rule.curves.size(); ++slot) {
        // Cells of hidden curves are passed over unread.
        for (; channel < rule.curves[slot]; ++channel) cells.next_cell();
        state.points[slot] = curve_point(rule, cells, channel, instant.has_value(), marked);
        channel += rule.pairs ? 2 : 1;
    }
}

}  // namespace

PenStyle pen_style_of(int line_style) {
    return line_style >= 0 && line_style <= 4 ? static_cast<PenStyle>(line_style) : PenStyle::solid;
}

CurveRowRule::CurveRowRule(const AppState& app, const ChartLayout& layout)
    : separator(static_cast<char>(app.settings.separator)), pairs(app.view.pair_mode != 0),
      channel_count(app.log.channel_count), channel_scales(curve_scales(app, layout)),
      window_start(app.view.window_start), seconds_per_pixel(app.view.seconds_per_pixel),
      plot_left(layout.plot_left), plot_bottom(layout.plot_bottom), right_edge(layout.frame.right) {
    for (int i = 0; i < channel_count; ++i) {
        const Channel& channel = app.log.channels[i];
        channel_offsets.push_back(channel.offset);
        if ((!pairs || i % 2 == 0) && channel.visible != 0) {
            curves.push_back(i);
            merge_columns.push_back(pen_style_of(channel.line_style) == PenStyle::solid);
        }
    }
    scale.plot_height = layout.plot_height;
    // The plot's clip (the frame's right edge, one row below plot_bottom) and a margin far wider
    // than any pen: the lines of ordinary views reach the surface as they are, and the painter
    // draws coordinates of this size exactly.
    constexpr double margin = 1 << 16;
    cut_box = {layout.plot_left - margin, layout.plot_bottom - layout.plot_height - margin,
               layout.frame.right - 1 + margin, layout.plot_bottom + 1 + margin};
    scale.value_range = app.view.value_range;
    scale.value_offset = app.view.value_offset;
    scale.commas_as_points = decimal_commas(separator);
    summaries = app.curve_reading.use_summaries;
}

std::vector<CurvePoint> all_curve_points(const CurveRowRule& rule, std::string_view text,
                                         std::optional<Instant> instant) {
    std::vector<CurvePoint> points;
    CellWalker cells = walker_on_time_cell(text, rule.separator);
    const bool marked = may_be_marked(text);
    for (int i = 0; i < rule.channel_count; i += rule.pairs ? 2 : 1)
        points.push_back(curve_point(rule, cells, i, instant.has_value(), marked));
    return points;
}

CurveState curve_state(const CurveRowRule& rule, std::string_view text) {
    CurveState state;
    state.points.resize(rule.curves.size());
    take_row(rule, text, row_instant(text, rule.separator), state);
    return state;
}

double pixel_column(const CurveRowRule& rule, Instant instant) {
    return std::trunc(seconds_of(instant - rule.window_start) / rule.seconds_per_pixel + rule.plot_left);
}

CurvePartBuilder::CurvePartBuilder(const CurveRowRule& rule, CurveState start)
    : rule_(rule), now_(start), merged_(rule.curves.size()), verticals_(rule.curves.size()) {
    part_.lines.resize(rule.curves.size());
    part_.solid_lines.resize(rule.curves.size());
    part_.end = std::move(start);
}

void CurvePartBuilder::add_line(std::size_t slot, double x0, double y0, double x1, double y1, bool solid) {
    const std::optional<PixelLine> line = device_line(x0, y0, x1, y1, rule_.cut_box);
    if (!line) return;
    if (rule_.merge_columns[slot]) merged_[slot].add_line(line->from, line->to);
    else if (solid) part_.solid_lines[slot].push_back(*line);
    else part_.lines[slot].push_back(*line);
}

void CurvePartBuilder::add_vertical(std::size_t slot, double x, double y0, double y1) {
    const double top = std::min(y0, y1);
    const double bottom = std::max(y0, y1);
    Vertical& v = verticals_[slot];
    if (v.open && v.x == x && top <= v.bottom + 1 && bottom >= v.top - 1) {
        v.top = std::min(v.top, top);
        v.bottom = std::max(v.bottom, bottom);
        return;
    }
    flush_vertical(slot);
    v = Vertical{true, x, top, bottom};
}

void CurvePartBuilder::flush_vertical(std::size_t slot) {
    Vertical& v = verticals_[slot];
    if (!v.open) return;
    v.open = false;
    add_line(slot, v.x, v.top, v.x, v.bottom);
}

void CurvePartBuilder::add_run(std::size_t slot, double x, const CurvePoint& from, const CurvePoint& to) {
    const double y0 = rule_.plot_bottom - std::trunc(from.y);
    const double y1 = rule_.plot_bottom - std::trunc(to.y);
    if (y0 != y1) add_vertical(slot, x, y0, y1);
}

void CurvePartBuilder::add_segment(std::size_t slot, double x0, const CurvePoint& from, double x1,
                                   const CurvePoint& to) {
    const double y0 = rule_.plot_bottom - std::trunc(from.y);
    const double y1 = rule_.plot_bottom - std::trunc(to.y);
    // Segments on one pixel are not drawn, and neither are those into or out of a gap.
    if ((x0 == x1 && y0 == y1) || from.invalid || to.invalid) return;
    add_line(slot, x0, y0, x1, y1);
}

void CurvePartBuilder::take_instant(Instant latest, std::size_t rows) {
    part_.latest = part_.rows == 0 ? latest : std::max(part_.latest, latest);
    part_.rows += rows;
}

// The segment just handled starts at x0: the one that starts at the edge is the last.
bool CurvePartBuilder::check_right_edge(double x0) {
    if (!rule_.curves.empty() && to_pixel(x0) >= rule_.right_edge) part_.reached_right_edge = true;
    return !part_.reached_right_edge;
}

bool CurvePartBuilder::add_row(std::string_view text) {
    const std::optional<Instant> instant = row_instant(text, rule_.separator);
    take_row(rule_, text, instant, now_);
    const double x0 = part_.end.column;
    for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot)
        add_segment(slot, x0, part_.end.points[slot], now_.column, now_.points[slot]);
    std::swap(part_.end, now_);
    take_instant(instant.value_or(before_every_instant), 1);
    ++part_.raw_rows;
    return check_right_edge(x0);
}

// The rows inside the column give, besides the segment into the first of them, vertical
// segments between consecutive rows, which together cover each run of valid cells from its
// lowest to its highest pixel row (nothing when all lie on one pixel row): the same pixels as
// row by row.
bool CurvePartBuilder::add_block(const ColumnBlock& block) {
    const double x0 = part_.end.column;
    const double x1 = block.column;
    for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot) {
        const CurvePoint& from = part_.end.points[slot];
        const CurvePoint& to = block.first[slot];
        if (x0 != x1 || from.invalid || to.invalid) {
            add_segment(slot, x0, from, x1, to);
            continue;
        }
        const double y0 = rule_.plot_bottom - std::trunc(from.y);
        const double y1 = rule_.plot_bottom - std::trunc(to.y);
        if (y0 != y1) add_vertical(slot, x1, y0, y1);
    }
    take_instant(block.latest, static_cast<std::size_t>(block.reads));
    part_.blocks += block.summaries;
    part_.end.column = x1;
    if (!check_right_edge(x0)) {
        part_.end.points = block.first;
        return false;
    }
    if (block.straddles) {
        // Rows all on one pixel row step over to the next column on it; heights that never
        // turn run from the first row to the edge, over it, and on to the last row; the other
        // curves' rows lie within what the two columns draw anyway.
        const double bottom = rule_.plot_bottom;
        for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot) {
            if (!rule_.merge_columns[slot]) {
                // A styled curve's rows are drawn as if all lay in the first column, a pixel
                // at most from where they lie.
                add_styled_column(slot, x1, block);
                const double y = bottom - std::trunc(block.last[slot].y);
                add_line(slot, x1, y, x1 + 1, y);
            } else if (block.low[slot * most_runs] == block.high[slot * most_runs]) {
                const double y = bottom - block.low[slot * most_runs];
                add_line(slot, x1, y, x1 + 1, y);
            } else if (block.monotone[slot] && block.has_edge_rows) {
                const CurvePoint& before = block.edge_before[slot];
                const CurvePoint& after = block.edge_after[slot];
                add_run(slot, x1, block.first[slot], before);
                add_segment(slot, x1, before, x1 + 1, after);
                add_run(slot, x1 + 1, after, block.last[slot]);
            }
        }
        part_.end.column = x1 + 1;
        part_.end.points = block.last;
        return true;
    }
    for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot) {
        if (!rule_.merge_columns[slot]) {
            add_styled_column(slot, x1, block);
            continue;
        }
        for (std::size_t q = 0; q < block.runs[slot]; ++q) {
            const double low = block.low[slot * most_runs + q];
            const double high = block.high[slot * most_runs + q];
            if (low != high) add_vertical(slot, x1, rule_.plot_bottom - low, rule_.plot_bottom - high);
        }
    }
    part_.end.points = block.last;
    return true;
}

// Each run from its end nearer the point before it (the first point, for the first run) to its
// other end, and from the last run on to the last point: every pixel row a run spans, in one
// chain where no gap parts the runs.
void CurvePartBuilder::add_styled_column(std::size_t slot, double x, const ColumnBlock& block) {
    const double bottom = rule_.plot_bottom;
    const CurvePoint& first = block.first[slot];
    const CurvePoint& last = block.last[slot];
    const std::size_t runs = block.runs[slot];
    double at = first.invalid ? bottom - block.low[slot * most_runs] : bottom - std::trunc(first.y);
    const auto line_to = [&](double y, bool solid) {
        if (y != at) add_line(slot, x, at, x, y, solid);
        at = y;
    };
    for (std::size_t q = 0; q < runs; ++q) {
        const double low = bottom - block.low[slot * most_runs + q];
        const double high = bottom - block.high[slot * most_runs + q];
        // A gap before this run: the chain begins anew at its nearer end.
        if (q > 0) at = std::abs(at - low) <= std::abs(at - high) ? low : high;
        const bool low_first = std::abs(at - low) <= std::abs(at - high);
        line_to(low_first ? low : high, false);
        line_to(low_first ? high : low, block.turning[slot * most_runs + q] != 0);
    }
    if (runs > 0 && !last.invalid) line_to(bottom - std::trunc(last.y), false);
}

CurvePart CurvePartBuilder::take() {
    for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot) {
        flush_vertical(slot);
        if (rule_.merge_columns[slot]) part_.lines[slot] = merged_[slot].take_lines();
    }
    CurvePart taken = std::move(part_);
    part_ = CurvePart();
    part_.lines.resize(rule_.curves.size());
    part_.solid_lines.resize(rule_.curves.size());
    part_.end = taken.end;
    return taken;
}

namespace {

// A straddling block is taken from its summary only at heights and columns within this size;
// far-out ones are rare and read raw.
constexpr double plain_height = 1 << 20;

// The pixel rows a run of values spans: trunc of its lowest and its highest height. Heights grow
// with the value (or shrink, on a negative scale): the extremes of the values give the extremes
// of the heights. False when one of them is not finite.
bool run_heights(const ChannelValues& v, double offset, const CurveScale& scale, double& low, double& high,
                 bool pair = false) {
    const CurvePoint lowest = pair ? pair_value_point(v.minimum, offset, scale) : value_point(v.minimum, offset, scale);
    const CurvePoint highest = pair ? pair_value_point(v.maximum, offset, scale) : value_point(v.maximum, offset, scale);
    if (lowest.invalid || highest.invalid) return false;
    low = std::min(std::trunc(lowest.y), std::trunc(highest.y));
    high = std::max(std::trunc(lowest.y), std::trunc(highest.y));
    return true;
}

// A run whose first or last value is no extreme, or whose first and last are the same one,
// both rose and fell.
bool surely_turns(const ChannelValues& v) {
    const bool rising = v.first == v.minimum && v.last == v.maximum;
    const bool falling = v.first == v.maximum && v.last == v.minimum;
    return !rising && !falling;
}

// The run of the pair whose first channel is a in block j: the means of both channels' values,
// as the rows' points take them (the partner of an odd last channel is 0). Its first and last
// values are those of its first and last row; its extremes lie within the means of the
// channels' extremes (a + b only grows with a and with b, rounded or not), and are those where
// both channels never fall or both never rise (exact). False when either channel has gaps or
// more than one run in the block.
bool pair_run(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j, std::size_t a, ChannelValues& v,
              bool& exact) {
    const int channels = rule.channel_count;
    const auto single_run = [&](std::size_t c) {
        const ChannelRuns runs = level.runs_of(j, c, channels);
        return !runs.mixed && runs.runs == 1 && !runs.first_gap && !runs.last_gap;
    };
    if (!single_run(a)) return false;
    const ChannelValues va = level.run_values(j, a, channels, 0);
    ChannelValues vb;
    unsigned char order = level.runs_of(j, a, channels).order;
    if (a + 1 < static_cast<std::size_t>(channels)) {
        if (!single_run(a + 1)) return false;
        vb = level.run_values(j, a + 1, channels, 0);
        order &= level.runs_of(j, a + 1, channels).order;
    }
    v.first = (va.first + vb.first) / 2;
    v.last = (va.last + vb.last) / 2;
    v.minimum = (va.minimum + vb.minimum) / 2;
    v.maximum = (va.maximum + vb.maximum) / 2;
    exact = order != 0;
    return true;
}

// The pairs' runs of block j (a finest block) into block, as take_curve_runs takes a channel's.
bool take_pair_runs(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j, ColumnBlock& block) {
    const std::size_t count = rule.curves.size();
    block.bounded.assign(count, 0);
    block.bound_low.resize(count);
    block.bound_high.resize(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::size_t channel = static_cast<std::size_t>(rule.curves[slot]);
        ChannelValues v;
        bool exact = false;
        if (!pair_run(rule, level, j, channel, v, exact)) return false;
        const double offset = rule.channel_offsets[channel];
        const CurveScale& scale = rule.channel_scales[channel];
        double& low = block.low[slot * most_runs];
        double& high = block.high[slot * most_runs];
        if (!run_heights(v, offset, scale, low, high, true)) return false;
        block.runs[slot] = 1;
        block.first[slot] = pair_value_point(v.first, offset, scale);
        block.last[slot] = pair_value_point(v.last, offset, scale);
        if (block.first[slot].invalid || block.last[slot].invalid) return false;
        // An exact pair's values never turn; a bounded one's are not known to.
        block.turning[slot * most_runs] = 0;
        if (exact) continue;
        block.bounded[slot] = 1;
        block.bound_low[slot] = low;
        block.bound_high[slot] = high;
        low = std::min(std::trunc(block.first[slot].y), std::trunc(block.last[slot].y));
        high = std::max(std::trunc(block.first[slot].y), std::trunc(block.last[slot].y));
    }
    return true;
}

// The first and last points and the runs' pixel rows of the visible curves in block j; false
// when a curve's cells are too mixed to be summarised or a height is not finite.
bool take_curve_runs(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j,
                     ColumnBlock& block) {
    const std::size_t count = rule.curves.size();
    block.first.resize(count);
    block.last.resize(count);
    block.runs.resize(count);
    block.low.resize(count * most_runs);
    block.high.resize(count * most_runs);
    block.turning.resize(count * most_runs);
    if (rule.pairs) return take_pair_runs(rule, level, j, block);
    block.bounded.assign(count, 0);
    const int channels = rule.channel_count;
    for (std::size_t slot = 0; slot < count; ++slot) {
        const std::size_t channel = static_cast<std::size_t>(rule.curves[slot]);
        const ChannelRuns runs = level.runs_of(j, channel, channels);
        if (runs.mixed) return false;
        const double offset = rule.channel_offsets[channel];
        // No segment touches a gap.
        block.first[slot] = block.last[slot] = CurvePoint{0, true};
        block.runs[slot] = runs.runs;
        for (std::size_t q = 0; q < runs.runs; ++q) {
            const ChannelValues v = level.run_values(j, channel, channels, q);
            const CurveScale& scale = rule.channel_scales[channel];
            if (!run_heights(v, offset, scale, block.low[slot * most_runs + q], block.high[slot * most_runs + q]))
                return false;
            block.turning[slot * most_runs + q] = surely_turns(v);
            if (q == 0 && !runs.first_gap) block.first[slot] = value_point(v.first, offset, scale);
            if (q + 1 == runs.runs && !runs.last_gap) block.last[slot] = value_point(v.last, offset, scale);
        }
    }
    return true;
}

}  // namespace

bool column_block(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j,
                  ColumnBlock& block) {
    const SummarySpan span = level.spans[j];
    block.latest = span.latest;
    block.reads = span.reads;
    block.summaries = 1;
    block.straddles = false;
    // Without a visible curve the rows only raise the recording's end.
    if (rule.curves.empty()) return true;
    block.column = pixel_column(rule, span.earliest);
    if (pixel_column(rule, span.latest) != block.column || to_pixel(block.column) >= rule.right_edge)
        return false;
    return take_curve_runs(rule, level, j, block);
}

bool ColumnJoin::join(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j) {
    const auto channel = [&rule](std::size_t slot) { return static_cast<std::size_t>(rule.curves[slot]); };
    for (std::size_t slot = 0; slot < rule.curves.size(); ++slot)
        if (!can_join_runs(level, j, channel(slot), rule.channel_count, runs_[slot])) return false;
    for (std::size_t slot = 0; slot < rule.curves.size(); ++slot)
        join_runs(level, j, channel(slot), rule.channel_count, runs_[slot]);
    return true;
}

bool ColumnJoin::start(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j, const ColumnBlock& block) {
    blocks_ = 0;
    // A pair's blocks are taken one by one: each is settled on its own.
    if (rule.curves.empty() || rule.pairs) return false;
    runs_.assign(rule.curves.size(), JoinedRuns{});
    if (!join(rule, level, j)) return false;
    column_ = block.column;
    latest_ = block.latest;
    reads_ = block.reads;
    blocks_ = 1;
    return true;
}

bool ColumnJoin::add(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j) {
    const SummarySpan span = level.spans[j];
    if (pixel_column(rule, span.earliest) != column_ || pixel_column(rule, span.latest) != column_ ||
        !join(rule, level, j))
        return false;
    latest_ = std::max(latest_, span.latest);
    reads_ += span.reads;
    ++blocks_;
    return true;
}

bool ColumnJoin::finish(const CurveRowRule& rule, ColumnBlock& block) {
    const std::size_t count = rule.curves.size();
    heights_.resize(count * most_runs * 2);
    for (std::size_t slot = 0; slot < count; ++slot) {
        const double offset = rule.channel_offsets[static_cast<std::size_t>(rule.curves[slot])];
        const JoinedRuns& runs = runs_[slot];
        for (std::size_t q = 0; q < runs.count; ++q) {
            const std::size_t at = (slot * most_runs + q) * 2;
            if (!run_heights(runs.values[q], offset, rule.channel_scales[static_cast<std::size_t>(rule.curves[slot])],
                             heights_[at], heights_[at + 1]))
                return false;
        }
    }
    for (std::size_t slot = 0; slot < count; ++slot) {
        const double offset = rule.channel_offsets[static_cast<std::size_t>(rule.curves[slot])];
        const JoinedRuns& runs = runs_[slot];
        block.runs[slot] = static_cast<unsigned char>(runs.count);
        for (std::size_t q = 0; q < runs.count; ++q) {
            block.turning[slot * most_runs + q] = surely_turns(runs.values[q]);
            block.low[slot * most_runs + q] = heights_[(slot * most_runs + q) * 2];
            block.high[slot * most_runs + q] = heights_[(slot * most_runs + q) * 2 + 1];
        }
        // No segment touches a gap.
        block.first[slot] = block.last[slot] = CurvePoint{0, true};
        const CurveScale& scale = rule.channel_scales[static_cast<std::size_t>(rule.curves[slot])];
        if (runs.count > 0 && !runs.first_gap) block.first[slot] = value_point(runs.values[0].first, offset, scale);
        if (runs.count > 0 && !runs.last_gap)
            block.last[slot] = value_point(runs.values[runs.count - 1].last, offset, scale);
    }
    block.latest = latest_;
    block.reads = reads_;
    block.summaries = blocks_;
    return true;
}

bool straddling_block(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j,
                      ColumnBlock& block) {
    const SummarySpan span = level.spans[j];
    if (rule.curves.empty() || span.dateless || !span.in_order) return false;
    block.latest = span.latest;
    block.reads = span.reads;
    block.summaries = 1;
    block.straddles = true;
    block.column = pixel_column(rule, span.earliest);
    if (pixel_column(rule, span.latest) != block.column + 1 || to_pixel(block.column + 1) >= rule.right_edge ||
        std::abs(block.column) > plain_height || !take_curve_runs(rule, level, j, block))
        return false;
    block.monotone.resize(rule.curves.size());
    block.has_edge_rows = false;
    for (std::size_t slot = 0; slot < rule.curves.size(); ++slot) {
        const double low = block.low[slot * most_runs];
        const double high = block.high[slot * most_runs];
        if (block.runs[slot] != 1 || block.first[slot].invalid || block.last[slot].invalid ||
            std::abs(low) > plain_height || std::abs(high) > plain_height)
            return false;
        const std::size_t channel = static_cast<std::size_t>(rule.curves[slot]);
        // A pair's extremes are known only where its channels never turn the same way.
        if (block.bounded[slot]) return false;
        block.monotone[slot] = rule.pairs || level.runs_of(j, channel, rule.channel_count).order != 0;
    }
    return true;
}

namespace {

// Finds the edge inside bytes, whose first line begins a row in column and whose lines end in
// line_end: before begins the last row there, after the first row in the next column
// (bytes.size() when none is).
void find_edge(std::string_view bytes, char line_end, const CurveRowRule& rule, double column, std::size_t& before,
               std::size_t& after, bool& unreadable) {
    before = 0;
    after = bytes.size();
    unreadable = false;
    for (;;) {
        const std::size_t middle = bytes.find(line_end, before + (after - before) / 2);
        std::size_t next = middle == std::string_view::npos ? after : middle + 1;
        if (next >= after) {
            const std::size_t end = bytes.find(line_end, before);
            next = end == std::string_view::npos ? after : end + 1;
            if (next >= after) return;
        }
        const std::optional<std::string_view> text = whole_line_at(bytes, next, line_end);
        if (!text) {
            unreadable = true;
            return;
        }
        if (pixel_column(rule, row_instant(*text, rule.separator).value_or(before_every_instant)) > column)
            after = next;
        else before = next;
    }
}

// Bytes read around the edge, guessed from the instants of the block's ends (rows come at an
// even pace in most logs); more than a few rows on either side of the guess are seldom needed.
constexpr std::uint64_t edge_window = 2048;

}  // namespace

bool read_edge_rows(LogFile& reader, const CurveRowRule& rule, const SummarySpan& span, ColumnBlock& block) {
    // The bytes of a file of another form are not the rows the line reader gives.
    if (reader.rows_rewritten()) return false;
    thread_local std::string kept;
    const char line_end = reader.line_end();
    const auto line_at = [line_end](std::string_view bytes, std::size_t start) {
        return whole_line_at(bytes, start, line_end);
    };
    const std::uint64_t size = span.end - span.offset;
    std::uint64_t from = 0;
    std::uint64_t to = size;
    if (size > 2 * edge_window && span.latest > span.earliest) {
        const double into_view = (block.column + 1 - rule.plot_left) * rule.seconds_per_pixel;
        const double rows_span = seconds_of(span.latest - span.earliest);
        const double share = std::clamp((seconds_of(rule.window_start - span.earliest) + into_view) / rows_span, 0.0, 1.0);
        const std::uint64_t guess = static_cast<std::uint64_t>(share * static_cast<double>(size));
        from = guess > edge_window ? guess - edge_window : 0;
        to = std::min(size, guess + edge_window);
    }
    for (;;) {
        kept.resize(static_cast<std::size_t>(to - from));
        if (reader.read_bytes(span.offset + from, kept.data(), kept.size()) != kept.size()) return false;
        std::string_view bytes = kept;
        std::uint64_t at = span.offset + from;  // where bytes begin in the file
        if (from > 0 || to < size) {
            // The window begins and ends inside rows: the whole rows in it.
            const std::size_t first_end = from > 0 ? bytes.find(line_end) : 0;
            const std::size_t last_end = bytes.rfind(line_end);
            const bool whole_row = first_end != std::string_view::npos && last_end != std::string_view::npos &&
                                   last_end >= first_end;
            if (!whole_row) {
                from = 0;
                to = size;
                continue;
            }
            const std::size_t skipped = from > 0 ? first_end + 1 : 0;
            bytes = bytes.substr(0, last_end + 1).substr(skipped);
            at += skipped;
        }
        std::size_t before = 0;
        std::size_t after = 0;
        bool unreadable = false;
        const std::optional<std::string_view> head = line_at(bytes, 0);
        const bool starts_before =
            head && pixel_column(rule, row_instant(*head, rule.separator).value_or(before_every_instant)) == block.column;
        if (starts_before) find_edge(bytes, line_end, rule, block.column, before, after, unreadable);
        if (unreadable) return false;
        // The edge lies inside the window when the row after it begins there and ends in it.
        const bool found = starts_before && after < bytes.size() && line_at(bytes, after);
        if (!found) {
            if (from == 0 && to == size) return false;
            from = 0;
            to = size;
            continue;
        }
        const CurveState first = curve_state(rule, *line_at(bytes, before));
        const CurveState next = curve_state(rule, *line_at(bytes, after));
        if (first.column != block.column || next.column != block.column + 1) return false;
        for (std::size_t slot = 0; slot < rule.curves.size(); ++slot)
            if (first.points[slot].invalid || next.points[slot].invalid) return false;
        block.edge_before = first.points;
        block.edge_after = next.points;
        block.edge_before_offset = at + before;
        block.edge_after_offset = at + after;
        block.has_edge_rows = true;
        return true;
    }
}

namespace {

// The block as one in a single column whose rows run from first to last: a curve on one pixel
// row stays there, one whose heights never turn runs between its ends, the others draw nothing.
void keep_part(ColumnBlock& block, double column, const std::vector<CurvePoint>& first,
               const std::vector<CurvePoint>& last) {
    for (std::size_t slot = 0; slot < block.first.size(); ++slot) {
        double& low = block.low[slot * most_runs];
        double& high = block.high[slot * most_runs];
        if (low == high) continue;
        if (block.monotone[slot]) {
            low = std::min(std::trunc(first[slot].y), std::trunc(last[slot].y));
            high = std::max(std::trunc(first[slot].y), std::trunc(last[slot].y));
        } else {
            high = low;
        }
    }
    block.column = column;
    block.straddles = false;
    block.first = first;
    block.last = last;
}

}  // namespace

void keep_head(ColumnBlock& block) { keep_part(block, block.column, block.first, block.edge_before); }

void keep_tail(ColumnBlock& block) { keep_part(block, block.column + 1, block.edge_after, block.last); }

CurvePart draw_part_at(LogFile& reader, const CurveRowRule& rule, const PartBoundary& boundary,
                       const std::atomic<bool>& stop) {
    reader.seek(boundary.prior_offset);
    reader.read_no_further_than(boundary.end);
    const LineRead before = reader.read_line();
    CurvePartBuilder builder(rule, curve_state(rule, before.text));
    reader.seek(boundary.offset);
    reader.read_no_further_than(boundary.end);
    constexpr std::size_t rows_between_stop_checks = 256;
    while (reader.position() < boundary.end) {
        const LineRead read = reader.read_line();
        if (read.reached_end) break;
        if (!builder.add_row(read.text)) break;
        if (builder.rows() % rows_between_stop_checks == 0 && stop.load(std::memory_order_relaxed)) break;
    }
    return builder.take();
}

}  // namespace kurvilo
