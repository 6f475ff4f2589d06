// The rows of the curve phase turned into lines part by part. A part is a stretch of rows read
// in file order, started from the row before it (each row's points depend on that row alone),
// so that the parts between the row index's block boundaries can be worked out on several
// threads at once, each with a reader of its own; plot_curves hands their lines to the surface
// in file order.
#pragma once

#include "chart/curve_points.h"
#include "logdata/records.h"
#include "platform/line_batch.h"
#include "platform/surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kurvilo {

class LogFile;

// The pen style of a channel's line_style; styles outside the five known ones are solid.
PenStyle pen_style_of(int line_style);

// What every row's points are computed from; fixed for one drawing.
struct CurveRowRule {
    CurveRowRule(const AppState& app, int plot_left, int plot_bottom, int plot_height,
                 int right_edge);

    char separator = ';';
    bool pairs = false;
    int channel_count = 0;
    std::vector<int> curves;              // channel of each visible curve, in channel order
    std::vector<bool> merge_columns;      // of each visible curve: its pen is solid
    std::vector<double> channel_offsets;  // offset of every channel
    CurveScale scale;
    Instant window_start = 0;
    double seconds_per_pixel = 1;
    int plot_left = 0;
    int plot_bottom = 0;
    int right_edge = 0;  // drawing ends after the first segment that starts here or beyond
};

// Where the curves stand after a row: its pixel column and each visible curve's point.
struct CurveState {
    double column = 0;
    std::vector<CurvePoint> points;  // of each visible curve
};

// The points of every curve of a row, visible or not, in curve order (the start values).
std::vector<CurvePoint> all_curve_points(const CurveRowRule& rule, std::string_view text,
                                         Instant instant);
CurveState curve_state(const CurveRowRule& rule, std::string_view text);

// The lines a stretch of rows adds to each visible curve.
struct CurvePart {
    std::vector<std::vector<PixelLine>> lines;  // of each visible curve
    std::size_t rows = 0;                       // rows taken in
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
    std::size_t rows() const { return part_.rows; }
    // The part so far; the builder then goes on from where it ended.
    CurvePart take();

private:
    const CurveRowRule& rule_;
    CurvePart part_;
    CurveState now_;
    std::vector<LineBatch> merged_;  // of each visible curve with a solid pen
};

// Where a part begins: a file offset where a read begins, and where the read before it begins;
// with the latest instant of the reads before it, which tells roughly where a view ends.
struct PartBoundary {
    std::uint64_t offset;
    std::uint64_t prior_offset;
    Instant latest_before;
};

// Second readers of the log, one for each thread that works out parts; each thread makes its
// own (a reader fills a large buffer when it is made).
class PartReaders {
public:
    PartReaders(const LogFile& file, unsigned threads) : file_(file), readers_(threads) {}
    std::size_t size() const { return readers_.size(); }
    LogFile& reader(std::size_t thread);

private:
    const LogFile& file_;
    std::vector<std::unique_ptr<LogFile>> readers_;
};

// The parts between consecutive boundaries, the last one ending at end_offset, worked out on
// up to one thread per reader.
std::vector<CurvePart> draw_parts(PartReaders& readers, const CurveRowRule& rule,
                                  std::span<const PartBoundary> boundaries,
                                  std::uint64_t end_offset);

}  // namespace kurvilo
