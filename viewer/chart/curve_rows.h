// The rows of the curve phase turned into lines part by part. A part is a stretch of rows read
// in file order, started from the row before it (each row's points depend on that row alone),
// so that parts can be worked out on several threads at once, each with a reader of its own;
// a block of rows inside one pixel column (or across one column edge) is taken from its summary
// instead. The curve plot hands the lines to the surface in file order.
#pragma once

#include "chart/chart_layout.h"
#include "chart/curve_points.h"
#include "logdata/records.h"
#include "logdata/row_summary.h"
#include "platform/line_batch.h"
#include "platform/surface.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kurvilo {

class LogFile;

// The pen style of a channel's line_style; styles outside the five known ones are solid.
PenStyle pen_style_of(int line_style);

// What every row's points are computed from; fixed for one drawing.
struct CurveRowRule {
    CurveRowRule(const AppState& app, const ChartLayout& layout);

    char separator = ';';
    bool pairs = false;
    int channel_count = 0;
    std::vector<int> curves;              // channel of each visible curve, in channel order
    std::vector<bool> merge_columns;      // of each visible curve: its pen is solid (else styled:
                                          // its summarised columns are drawn as one chain)
    std::vector<double> channel_offsets;  // offset of every channel
    CurveScale scale;                     // the single scale
    std::vector<CurveScale> channel_scales;  // of every channel: its strip's, or the single one
    Instant window_start = 0;
    double seconds_per_pixel = 1;
    int plot_left = 0;
    int plot_bottom = 0;
    int right_edge = 0;  // drawing ends after the first segment that starts here or beyond
    CutBox cut_box;      // lines are cut to it
    // Blocks inside one column may be taken from their summaries (in pair mode the finest
    // ones, from the summaries of both channels of each pair).
    bool summaries = false;
};

// trunc((instant - window_start) / seconds_per_pixel + plot_left): the row's pixel column.
double pixel_column(const CurveRowRule& rule, Instant instant);

// Where the curves stand after a row: its pixel column and each visible curve's point.
struct CurveState {
    double column = 0;
    std::vector<CurvePoint> points;  // of each visible curve
};

// The points of every curve of a row, visible or not, in curve order (the start values).
std::vector<CurvePoint> all_curve_points(const CurveRowRule& rule, std::string_view text,
                                         std::optional<Instant> instant);
CurveState curve_state(const CurveRowRule& rule, std::string_view text);

// A block of rows that all lie in one pixel column, as its summary gives it: for each visible
// curve the points of its first and last row and, for each run of valid cells, the lowest and
// highest pixel row of its rows (the rows a gap separates are not joined). A straddling block's
// rows lie in this column and the next, in time order, with no gaps.
struct ColumnBlock {
    double column = 0;
    bool straddles = false;
    Instant latest = 0;
    std::uint64_t reads = 0;
    std::size_t summaries = 1;  // summary blocks it stands for
    std::vector<CurvePoint> first;  // of each visible curve
    std::vector<CurvePoint> last;
    std::vector<unsigned char> runs;  // of each visible curve
    std::vector<double> low;          // most_runs for each visible curve: trunc of the smallest
    std::vector<double> high;         // and of the largest height of each run
    // most_runs for each visible curve: the run's values surely both rise and fall (its first or
    // last value is no extreme, or both are the same one).
    std::vector<unsigned char> turning;
    // A straddling block: of each visible curve whether its heights never fall or never rise,
    // and, once read, the points of the rows on either side of the column edge and where those
    // rows begin in the file.
    std::vector<unsigned char> monotone;
    bool has_edge_rows = false;
    // In pair mode, of each visible curve: its run's extremes are only bounded (the pair's
    // channels do not both never fall or both never rise), by bound_low and bound_high; low and
    // high then hold the pixel rows of its first and last row, which it surely covers.
    std::vector<unsigned char> bounded;
    std::vector<double> bound_low;
    std::vector<double> bound_high;
    std::vector<CurvePoint> edge_before;
    std::vector<CurvePoint> edge_after;
    std::uint64_t edge_before_offset = 0;
    std::uint64_t edge_after_offset = 0;
};

// The block j of a summary level as a ColumnBlock; false when its summary cannot stand for its
// rows in this drawing (rows in several columns or at the right edge, a read without a date,
// a visible curve with a cell that is no valid number or a height that is not finite).
bool column_block(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j,
                  ColumnBlock& block);

// Summary blocks one after another in one pixel column, joined in value space as the coarser
// levels join their blocks (join_runs): runs of valid cells that meet without a gap between them
// become one run, up to most_runs for each visible curve. Their rows are then drawn as one block's, whose
// heights are worked out once.
class ColumnJoin {
public:
    // Starts with block j of level, which column_block made into block; false when some
    // visible curve's cells in it are too mixed to be summarised.
    bool start(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j, const ColumnBlock& block);
    // Takes in block j of level, whose rows follow those taken in; false, taking nothing, when
    // they are not all in the same column or some visible curve would have too many runs.
    bool add(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j);
    std::size_t blocks() const { return blocks_; }
    // block with the rows of all blocks taken in; false, leaving block as it was, when a height
    // is not finite.
    bool finish(const CurveRowRule& rule, ColumnBlock& block);

private:
    // Block j of level into every visible curve's runs, when each can take it.
    bool join(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j);

    double column_ = 0;
    Instant latest_ = 0;
    std::uint64_t reads_ = 0;
    std::size_t blocks_ = 0;
    std::vector<JoinedRuns> runs_;  // of each visible curve
    std::vector<double> heights_;   // finish's, kept for the next join
};

// The block j as a straddling ColumnBlock: its rows in time order, in one column and the next
// (short of the right edge), every visible curve's cells valid numbers at heights of a plain
// size; false otherwise. Drawn from the summary, such a block adds the step between the columns
// of the curves whose rows all lie on one pixel row and, from the rows at the edge, the lines
// of the curves whose heights never turn; the walk takes it only where the other curves' rows
// in both columns are drawn over anyway.
bool straddling_block(const CurveRowRule& rule, const SummaryLevel& level, std::size_t j,
                      ColumnBlock& block);

// Finds the rows on either side of the column edge inside the straddling block over span and
// keeps their points and offsets in block; false when the rows are not those the summary was
// made of.
bool read_edge_rows(LogFile& reader, const CurveRowRule& rule, const SummarySpan& span, ColumnBlock& block);

// A straddling block with its edge rows, cut at the edge where the summary can stand for the
// rows on one side only and those on the other are read: its rows up to the edge as a block in
// its first column (keep_head), or its rows from the edge on as a block in the next
// (keep_tail). Curves whose heights turn draw nothing there: the walk takes a part only where
// the column draws over their rows anyway.
void keep_head(ColumnBlock& block);
void keep_tail(ColumnBlock& block);

// The lines a stretch of rows adds to each visible curve.
struct CurvePart {
    std::vector<std::vector<PixelLine>> lines;  // of each visible curve
    // Of each visible curve: lines of a styled curve to be drawn with a solid pen of its colour
    // and width.
    std::vector<std::vector<PixelLine>> solid_lines;
    std::size_t rows = 0;                       // rows taken in
    std::size_t raw_rows = 0;                   // of them read from the file
    std::size_t blocks = 0;                     // summary blocks taken in
    bool reached_right_edge = false;            // its last row's segment starts at the edge
    Instant latest = 0;                         // latest instant of the rows taken in
    CurveState end;                             // after its last row
};

// Builds a part row by row: one segment per visible curve from the previous row into each.
class CurvePartBuilder {
public:
    CurvePartBuilder(const CurveRowRule& rule, CurveState start);
    // Takes in the next row; false once a segment started at the right edge (the part ends).
    bool add_row(std::string_view text);
    // Takes in a block of rows from its summary; false once a segment started at the right edge.
    bool add_block(const ColumnBlock& block);
    std::size_t rows() const { return part_.rows; }
    // The part so far; the builder then goes on from where it ended.
    CurvePart take();

private:
    void add_segment(std::size_t slot, double x0, const CurvePoint& from, double x1, const CurvePoint& to);
    void add_line(std::size_t slot, double x0, double y0, double x1, double y1, bool solid = false);
    // The vertical line in column x from one row's point to a later one's, the rows between
    // them lying in that column with heights that never turn (nothing when on one pixel row).
    void add_run(std::size_t slot, double x, const CurvePoint& from, const CurvePoint& to);
    void take_instant(Instant instant, std::size_t rows);
    // A vertical line of a summarised block of a solid curve: joined with the one before it in
    // the same column where they meet or overlap (the same pixels).
    void add_vertical(std::size_t slot, double x, double y0, double y1);
    void flush_vertical(std::size_t slot);
    // A styled curve's summarised rows in column x, from point first through its runs' rows to
    // point last, as one chain of lines, so that the dash pattern runs on along them; a run
    // whose values turn is drawn solid, as its many rows' dashes over the same pixels draw it.
    void add_styled_column(std::size_t slot, double x, const ColumnBlock& block);
    bool check_right_edge(double x0);

    const CurveRowRule& rule_;
    CurvePart part_;
    CurveState now_;
    std::vector<LineBatch> merged_;  // of each visible curve with a solid pen
    struct Vertical {
        bool open = false;
        double x = 0, top = 0, bottom = 0;  // device rows, top <= bottom
    };
    std::vector<Vertical> verticals_;  // of each visible curve
};

// Where a part begins: a file offset where a read begins, and where the read before it begins;
// it ends where the read at end begins.
struct PartBoundary {
    std::uint64_t offset;
    std::uint64_t prior_offset;
    std::uint64_t end;
};

// One part read with reader from its boundary on; stops early once stop is set.
CurvePart draw_part_at(LogFile& reader, const CurveRowRule& rule, const PartBoundary& boundary,
                       const std::atomic<bool>& stop);

}  // namespace kurvilo
