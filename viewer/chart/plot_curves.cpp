// The curves of a drawing: the anchor row found through the row index, start values from it,
// then one segment per curve and row until the plot's right edge, a key-down or the end of the
// log. The rows after the anchor come in stretches worked out on the worker pool (blocks from
// their summaries beside the row index where they stand for their rows), begun before the axes
// are drawn; their lines reach the surface in file order.
#include "chart/plot_curves.h"

#include "chart/curve_rows.h"
#include "chart/curve_walk.h"
#include "chart/strips.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kurvilo {

namespace {

constexpr unsigned most_threads = 16;

struct AnchorSearch {
    std::string anchor;          // the anchor row's text
    std::optional<Instant> anchor_instant;  // none: the anchor row has no date
    bool found = false;          // a row at or after the window's start was met
    std::string first_drawn;     // the row that ended the search, when it is not the anchor
    bool has_first_drawn = false;
    std::uint64_t offset = 0;       // where the row that ended the search begins
    std::uint64_t next_offset = 0;  // where the read after it begins
};

// Reads rows until the first one at or after the window's start: the anchor is the last row
// before it, or that row itself when it is the very first data row.
AnchorSearch find_anchor(LogFile& file, Instant window_start, char separator) {
    AnchorSearch search;
    // The row index skips the blocks whose rows all lie before the view; reading on from there
    // finds the same anchor row as a read from the first line.
    if (seek_for_instant(file, window_start, separator)) file.read_line();
    bool before_any = true;
    for (;;) {
        const LineRead read = file.read_line();
        if (read.reached_end) return search;  // the end: nothing is drawn
        const std::optional<Instant> instant = row_instant(read.text, separator);
        if (instant && *instant >= window_start) {
            search.found = true;
            search.offset = read.offset;
            search.next_offset = read.next_offset;
            if (before_any) {
                search.anchor.assign(read.text);
                search.anchor_instant = instant;
            } else {
                search.first_drawn.assign(read.text);
                search.has_first_drawn = true;
            }
            return search;
        }
        search.anchor.assign(read.text);
        search.anchor_instant = instant;
        before_any = false;
    }
}

// Leaves every curve's start values in its channel's scratch fields.
void store_start_values(LogState& log, const CurveRowRule& rule, const AnchorSearch& search) {
    const std::vector<CurvePoint> points =
        all_curve_points(rule, search.anchor, search.anchor_instant);
    const int step = rule.pairs ? 2 : 1;
    for (std::size_t k = 0; k < points.size(); ++k) {
        Channel& channel = log.channels[static_cast<int>(k) * step];
        channel.sample = points[k].y;
        channel.sample_invalid = points[k].invalid;
    }
}

std::vector<Pen> curve_pens(const AppState& app, const CurveRowRule& rule) {
    std::vector<Pen> pens;
    for (const int i : rule.curves) {
        const Channel& channel = app.log.channels[i];
        pens.push_back({pen_style_of(channel.line_style),
                        i == app.view.highlighted_channel ? 3 : 1, channel.colour});
    }
    return pens;
}

// The order the curves are drawn in, each above the ones before: legend order, the
// highlighted curve on top of all, whichever way its lines were worked out.
std::vector<std::size_t> stacking_order(const AppState& app, const CurveRowRule& rule) {
    std::vector<std::size_t> order;
    std::size_t highlighted = rule.curves.size();
    for (std::size_t slot = 0; slot < rule.curves.size(); ++slot) {
        if (rule.curves[slot] == app.view.highlighted_channel) highlighted = slot;
        else order.push_back(slot);
    }
    if (highlighted < rule.curves.size()) order.push_back(highlighted);
    return order;
}

// Lines held before they are drawn: a view's lines from summaries come to far fewer; a view
// read raw with more is drawn in batches of this many, each in stacking order.
constexpr std::size_t most_held_lines = 1 << 18;

// Takes the parts' lines in file order, holds them and draws them curve by curve in stacking
// order, and decides when drawing ends.
class PartDrawer : public PieceSink {
public:
    PartDrawer(AppState& app, Host& host, Surface& surface, const CurveRowRule& rule, std::vector<Rect> clips)
        : log_(app.log), host_(host), surface_(surface), pens_(curve_pens(app, rule)), clips_(std::move(clips)),
          order_(stacking_order(app, rule)), held_(rule.curves.size()), held_solid_(rule.curves.size()) {
        for (Pen pen : pens_) {
            pen.style = PenStyle::solid;
            solid_pens_.push_back(pen);
        }
    }

    // False once the part reached the right edge or a key-down came.
    bool draw(const CurvePart& part) override {
        for (std::size_t slot = 0; slot < pens_.size(); ++slot) {
            held_[slot].insert(held_[slot].end(), part.lines[slot].begin(), part.lines[slot].end());
            held_solid_[slot].insert(held_solid_[slot].end(), part.solid_lines[slot].begin(),
                                     part.solid_lines[slot].end());
            held_count_ += part.lines[slot].size() + part.solid_lines[slot].size();
        }
        if (held_count_ > most_held_lines) draw_held();
        // A growing log extends the recording.
        if (part.rows > 0) log_.last_instant = std::max(log_.last_instant, part.latest);
        if (part.reached_right_edge) return false;
        // After every few thousand rows read, or a few hundred summaries taken, the window
        // takes its keyboard input; a key-down ends the drawing.
        rows_since_look_ += part.raw_rows;
        blocks_since_look_ += part.blocks;
        if (rows_since_look_ < rows_per_keyboard_pump && blocks_since_look_ < blocks_per_keyboard_pump)
            return true;
        return !key_down();
    }

    bool key_down() override {
        rows_since_look_ = blocks_since_look_ = 0;
        return host_.pump_keyboard();
    }

    // The lines held so far onto the surface.
    void draw_held() {
        for (const std::size_t slot : order_) {
            if (!clips_.empty() && (!held_[slot].empty() || !held_solid_[slot].empty())) surface_.set_clip(clips_[slot]);
            if (!held_[slot].empty()) {
                surface_.set_pen(pens_[slot]);
                surface_.draw_lines(held_[slot]);
                held_[slot].clear();
            }
            if (!held_solid_[slot].empty()) {
                surface_.set_pen(solid_pens_[slot]);
                surface_.draw_lines(held_solid_[slot]);
                held_solid_[slot].clear();
            }
        }
        held_count_ = 0;
    }

private:
    LogState& log_;
    Host& host_;
    Surface& surface_;
    std::vector<Pen> pens_;
    std::vector<Rect> clips_;  // of each curve, with the strips shown: its strip's rows
    std::vector<std::size_t> order_;
    std::vector<Pen> solid_pens_;               // of each visible curve: its pen drawing solid
    std::vector<std::vector<PixelLine>> held_;  // of each visible curve
    std::vector<std::vector<PixelLine>> held_solid_;
    std::size_t held_count_ = 0;
    std::size_t rows_since_look_ = 0;
    std::size_t blocks_since_look_ = 0;
};

// With the strips shown, each curve is confined to its strip's rows (and two below its bottom
// edge, as the plot's clip has them).
std::vector<Rect> strip_clips(const AppState& app, const ChartLayout& layout, const CurveRowRule& rule) {
    std::vector<Rect> clips;
    if (!strips_shown(app)) return clips;
    const std::vector<StripBand> bands = strip_bands(layout, app.view.strips.size());
    for (const int channel : rule.curves) {
        const StripBand band = bands[strip_of_channel(app, channel).value_or(0)];
        clips.push_back({layout.plot_left, band.top, layout.frame.right, band.bottom + 2});
    }
    return clips;
}

// Reads and draws rows on this thread from where file stands to its end; false once drawing
// ended.
bool draw_rest_in_order(LogFile& file, CurvePartBuilder& builder, PartDrawer& drawer) {
    for (;;) {
        const LineRead read = file.read_line();
        if (read.reached_end) return drawer.draw(builder.take());
        const bool go_on = builder.add_row(read.text);
        if (!go_on || builder.rows() == rows_per_keyboard_pump) {
            if (!drawer.draw(builder.take()) || !go_on) return false;
        }
    }
}

// The pool of the window's life, made at its first drawing (again when the count asked for
// changes).
WorkerPool& curve_pool(CurveReading& reading) {
    const unsigned wanted = reading.workers != 0 ? reading.workers : std::clamp(usable_cores(), 1u, most_threads);
    if (!reading.pool || reading.pool_workers != wanted) {
        reading.pool.reset();
        reading.pool = std::make_shared<WorkerPool>(wanted);
        reading.pool_workers = wanted;
    }
    return *reading.pool;
}

}  // namespace

struct CurvePlot::Work {
    Work(AppState& app, const ChartLayout& layout)
        : rule(app, layout),
          search(find_anchor(*app.log.log_file, rule.window_start, rule.separator)) {}

    const CurveRowRule rule;
    const AnchorSearch search;
    CurvePart first_part;  // of the row that ended the search, when it is not the anchor
    CurveState state;      // where the curves stand before the indexed rows
    std::optional<CurveWalk> walk;
};

CurvePlot::CurvePlot(AppState& app, Host& host, const ChartLayout& layout)
    : app_(app), host_(host), layout_(layout) {
    host.set_status_text("Diagramm wird gezeichnet, bitte warten!");
    work_ = std::make_unique<Work>(app, layout);
    Work& work = *work_;
    if (!work.search.found) return;
    work.state = curve_state(work.rule, work.search.anchor);
    if (work.search.has_first_drawn) {
        CurvePartBuilder first(work.rule, work.state);
        first.add_row(work.search.first_drawn);
        work.first_part = first.take();
        work.state = work.first_part.end;
    }
    work.walk.emplace(*app.log.log_file, work.rule, curve_pool(app.curve_reading), work.search.next_offset,
                      work.search.offset, work.state);
}

CurvePlot::~CurvePlot() = default;

void CurvePlot::draw(Surface& surface) {
    const Rect& frame = layout_.frame;
    surface.set_clip({layout_.plot_left, frame.top, frame.right, layout_.plot_bottom + 2});
    Work& work = *work_;
    const CurveRowRule& rule = work.rule;
    if (work.search.found) {
        LogFile& file = *app_.log.log_file;
        store_start_values(app_.log, rule, work.search);
        PartDrawer drawer(app_, host_, surface, rule, strip_clips(app_, layout_, rule));
        CurveState state = work.state;
        bool drawing = true;
        if (work.search.has_first_drawn) drawing = drawer.draw(work.first_part);
        // The indexed rows in stretches, then whatever the file gained after its index on this
        // thread.
        if (drawing) drawing = work.walk->draw(state, drawer);
        if (drawing) {
            file.seek(file.row_index().indexed_end());
            CurvePartBuilder rest(rule, state);
            draw_rest_in_order(file, rest, drawer);
            state = rest.take().end;
        }
        drawer.draw_held();
        // The scratch fields end with the last row drawn.
        for (std::size_t slot = 0; slot < rule.curves.size(); ++slot) {
            Channel& channel = app_.log.channels[rule.curves[slot]];
            channel.sample = state.points[slot].y;
            channel.sample_invalid = state.points[slot].invalid;
        }
    }
    work_.reset();
    // A file of another form says what was found in it for as long as it is shown.
    const std::string& found = app_.log.found_form;
    host_.set_status_text(found.empty() ? std::string("bereit") : "bereit – " + found);
    surface.clear_clip();
}

}  // namespace kurvilo
