// Curve parts: the points of a row, the segments of a stretch of rows, and parts worked out on
// several threads.
#include "chart/curve_rows.h"

#include "chart/chart_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_parse.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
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
CurvePoint curve_point(const CurveRowRule& rule, CellWalker& cells, int i, Instant instant,
                       bool marked) {
    const std::string_view cell = cells.next_cell();
    const double offset = rule.channel_offsets[i];
    CurvePoint point;
    if (rule.pairs) {
        const bool partner_exists = i + 1 < rule.channel_count;
        const std::string_view partner = partner_exists ? cells.next_cell() : std::string_view();
        point = pair_point(cell, partner, partner_exists, marked, offset, rule.scale);
    } else {
        point = single_point(cell, marked, offset, rule.scale);
    }
    // A line without a readable date joins nothing, so that a blank line or a repeated header
    // in the middle of a log leaves a gap instead of a stroke to the far left.
    if (instant == -1) point.invalid = true;
    return point;
}

// trunc((instant - window_start) / seconds_per_pixel + plot_left), as a whole number.
double pixel_column(const CurveRowRule& rule, Instant instant) {
    return std::trunc(static_cast<double>(instant - rule.window_start) / rule.seconds_per_pixel +
                      rule.plot_left);
}

// The visible curves' points of a row into state, whose points are sized already.
void take_row(const CurveRowRule& rule, std::string_view text, Instant instant, CurveState& state) {
    state.column = pixel_column(rule, instant);
    const bool marked = may_be_marked(text);
    CellWalker cells = walker_on_time_cell(text, rule.separator);
    int channel = 0;
    for (std::size_t slot = 0; slot < rule.curves.size(); ++slot) {
        // Cells of hidden curves are passed over unread.
        for (; channel < rule.curves[slot]; ++channel) cells.next_cell();
        state.points[slot] = curve_point(rule, cells, channel, instant, marked);
        channel += rule.pairs ? 2 : 1;
    }
}

// One part read with reader from boundary on, up to end_offset.
CurvePart draw_part_at(LogFile& reader, const CurveRowRule& rule, const PartBoundary& boundary,
                       std::uint64_t end_offset) {
    reader.seek(boundary.prior_offset);
    const LineRead before = reader.read_line();
    CurvePartBuilder builder(rule, curve_state(rule, before.text));
    reader.seek(boundary.offset);
    for (;;) {
        const LineRead read = reader.read_line();
        if (read.reached_end || read.offset >= end_offset) break;
        if (!builder.add_row(read.text)) break;
    }
    return builder.take();
}

}  // namespace

PenStyle pen_style_of(int line_style) {
    return line_style >= 0 && line_style <= 4 ? static_cast<PenStyle>(line_style) : PenStyle::solid;
}

CurveRowRule::CurveRowRule(const AppState& app, int left, int bottom, int plot_height, int right)
    : separator(static_cast<char>(app.settings.separator)), pairs(app.view.pair_mode != 0),
      channel_count(app.log.channel_count), window_start(app.view.window_start),
      seconds_per_pixel(app.view.seconds_per_pixel), plot_left(left), plot_bottom(bottom),
      right_edge(right) {
    for (int i = 0; i < channel_count; ++i) {
        const Channel& channel = app.log.channels[i];
        channel_offsets.push_back(channel.offset);
        if ((!pairs || i % 2 == 0) && channel.visible != 0) {
            curves.push_back(i);
            merge_columns.push_back(pen_style_of(channel.line_style) == PenStyle::solid);
        }
    }
    scale.plot_height = plot_height;
    scale.value_range = app.view.value_range;
    scale.value_offset = app.view.value_offset;
    scale.commas_as_points = decimal_commas(separator);
}

std::vector<CurvePoint> all_curve_points(const CurveRowRule& rule, std::string_view text,
                                         Instant instant) {
    std::vector<CurvePoint> points;
    CellWalker cells = walker_on_time_cell(text, rule.separator);
    const bool marked = may_be_marked(text);
    for (int i = 0; i < rule.channel_count; i += rule.pairs ? 2 : 1)
        points.push_back(curve_point(rule, cells, i, instant, marked));
    return points;
}

CurveState curve_state(const CurveRowRule& rule, std::string_view text) {
    CurveState state;
    state.points.resize(rule.curves.size());
    take_row(rule, text, row_instant(text, rule.separator), state);
    return state;
}

CurvePartBuilder::CurvePartBuilder(const CurveRowRule& rule, CurveState start)
    : rule_(rule), now_(start), merged_(rule.curves.size()) {
    part_.lines.resize(rule.curves.size());
    part_.end = std::move(start);
}

bool CurvePartBuilder::add_row(std::string_view text) {
    const Instant instant = row_instant(text, rule_.separator);
    take_row(rule_, text, instant, now_);
    const CurveState& before = part_.end;
    const double x0 = before.column;
    const double x1 = now_.column;
    for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot) {
        const CurvePoint& from = before.points[slot];
        const CurvePoint& to = now_.points[slot];
        const double y0 = rule_.plot_bottom - std::trunc(from.y);
        const double y1 = rule_.plot_bottom - std::trunc(to.y);
        // Segments on one pixel are not drawn, and neither are those into or out of a gap.
        if ((x0 == x1 && y0 == y1) || from.invalid || to.invalid) continue;
        const std::optional<PixelLine> line = device_line(x0, y0, x1, y1);
        if (!line) continue;
        if (rule_.merge_columns[slot]) merged_[slot].add_line(line->from, line->to);
        else part_.lines[slot].push_back(*line);
    }
    std::swap(part_.end, now_);
    part_.latest = part_.rows == 0 ? instant : std::max(part_.latest, instant);
    ++part_.rows;
    // The segment just handled starts at x0: the one that starts at the edge is the last.
    if (!rule_.curves.empty() && to_pixel(x0) >= rule_.right_edge) part_.reached_right_edge = true;
    return !part_.reached_right_edge;
}

CurvePart CurvePartBuilder::take() {
    for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot)
        if (rule_.merge_columns[slot]) part_.lines[slot] = merged_[slot].take_lines();
    CurvePart taken = std::move(part_);
    part_ = CurvePart();
    part_.lines.resize(rule_.curves.size());
    part_.end = taken.end;
    return taken;
}

LogFile& PartReaders::reader(std::size_t thread) {
    if (!readers_[thread]) readers_[thread] = file_.second_reader();
    return *readers_[thread];
}

std::vector<CurvePart> draw_parts(PartReaders& readers, const CurveRowRule& rule,
                                  std::span<const PartBoundary> boundaries,
                                  std::uint64_t end_offset) {
    std::vector<CurvePart> parts(boundaries.size());
    std::atomic<std::size_t> next_part{0};
    auto work = [&](std::size_t thread) {
        std::size_t p = next_part++;
        if (p >= parts.size()) return;
        LogFile& reader = readers.reader(thread);
        for (; p < parts.size(); p = next_part++) {
            const std::uint64_t end = p + 1 < boundaries.size() ? boundaries[p + 1].offset : end_offset;
            parts[p] = draw_part_at(reader, rule, boundaries[p], end);
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < std::min(readers.size(), parts.size()); ++t) {
        try {
            workers.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the others share the parts
        }
    }
    work(0);
    for (std::thread& worker : workers) worker.join();
    return parts;
}

}  // namespace kurvilo
