// The walk over the summary blocks: at each block the coarsest summary that lies in one pixel
// column and stands for its rows, else the block's rows read raw. The view is cut into
// stretches of columns (of a few raw pieces where every row is read), walked on the worker
// pool some stretches ahead of the drawing, so a key-down leaves little work behind and no
// stretch waits for any but the ones before it; a stretch no worker has begun when the drawing
// reaches it is walked by the drawing itself.
//
// A stretch's pieces are planned (PiecePlan) a few ahead of their taking (StretchWalk). Terms:
// - straddling block: a finest block whose rows lie in one column and the next, in time order,
//   with no gaps;
// - a solid curve of it turns when its rows lie on more than one pixel row and its heights both
//   rise and fall; it runs through the edge when they lie on more than one and never turn (a
//   styled curve, dashed or dotted, does neither: it is drawn from the summary as it is);
// - edge rows: its last row in the first column and its first row in the next, read from the file;
// - a column draws over a curve's rows when the vertical lines that column surely draws for
//   that curve (the runs of the summarised blocks wholly inside it and the joins between them)
//   cover those rows' pixel rows. Then the curve's lines between those rows in that column and
//   the next add no pixel, whatever the pen's width: a wide pen widens them and the vertical
//   lines alike.
//
// A piece's states (PieceState):
//   raw             its rows are read;
//   summary         taken from its summary: rows in one column, or a straddling block whose
//                   turning curves both columns draw over;
//   open            a straddling block whose next column is still being gathered;
//   open_head_read  the same, its first column not drawing over its turning curves;
//   head_summary    cut at the edge: the rows before it from the summary, the others read;
//   head_read       cut at the edge: the rows before it read, the others from the summary;
//   open_bounded    in pair mode, a block in one column whose pairs' extremes are only bounded
//                   (see ColumnBlock::bounded), while its column is still being gathered.
// Transitions; at most one straddling piece is open, and it is settled once the column after it
// is complete (another column begins, a raw piece is planned, or the stretch ends):
//   straddling block planned -> summary (no curve turns, the edge rows it needs at hand)
//                             | open | open_head_read
//   open                     -> summary (the next column draws over its turning curves)
//                             | head_summary (it does not, and the edge rows are read)
//                             | raw (the edge rows cannot be read)
//   open_head_read           -> head_read (the next column draws over its turning curves) | raw
//   bounded block planned    -> open_bounded
//   open_bounded             -> summary (once its column is complete, that column draws over
//                               the bounds of its pairs' rows) | raw
// Only settled pieces are taken.
#include "chart/curve_walk.h"

#include "chart/chart_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <optional>

namespace kurvilo {

namespace {

// Raw pieces of at most this many finest blocks (2048 reads); where every row is read, a
// stretch is one such piece.
constexpr std::size_t blocks_per_raw_piece = 8;
// Summaries taken in before their lines are handed over.
constexpr std::size_t summaries_per_piece = 256;
// Pieces planned ahead of the one being drawn, unless a straddling block waits to be settled.
constexpr std::size_t most_pieces_ahead = 16;
// Stretches of columns for each worker, and the most finest blocks one may hold.
constexpr std::size_t stretches_per_worker = 4;
constexpr std::size_t most_blocks_per_stretch = 1024;
constexpr auto keyboard_look_while_waiting = std::chrono::milliseconds(2);

// A piece's state (see the file's opening comment).
enum class PieceState { raw, summary, open, open_head_read, head_summary, head_read, open_bounded };

struct Piece {
    PieceState state = PieceState::raw;
    std::size_t block = 0;   // all but a raw piece: its block, in the thread's block store
    std::size_t finest = 0;  // a straddling block's finest block
    PartBoundary boundary;   // raw rows, or where a straddling block's rows are read from if need be
};

// The blocks of a thread's walks, kept for the next ones, so that a summary costs no
// allocation; they keep their places as more are made.
class BlockStore {
public:
    std::size_t take() {
        if (free_.empty()) {
            blocks_.emplace_back();
            return blocks_.size() - 1;
        }
        const std::size_t k = free_.back();
        free_.pop_back();
        return k;
    }
    void give_back(std::size_t k) { free_.push_back(k); }
    ColumnBlock& operator[](std::size_t k) { return blocks_[k]; }

private:
    std::deque<ColumnBlock> blocks_;
    std::vector<std::size_t> free_;
};

thread_local BlockStore block_store;
thread_local ColumnBlock scratch_block;
thread_local ColumnJoin column_join;

// The pixel rows each visible curve is surely drawn over in one column, as far as the walk
// knows: the runs of the summarised blocks wholly inside it and the joins between them.
class DrawnRows {
public:
    void start(double column, std::size_t curves) {
        column_ = column;
        spans_.resize(curves);
        for (auto& spans : spans_) spans.clear();
    }
    double column() const { return column_; }
    // A vertical line from pixel row a to b (none when they are the same: it is not drawn).
    void add(std::size_t slot, double a, double b) {
        if (a != b) spans_[slot].push_back({std::min(a, b), std::max(a, b)});
    }
    bool covers(std::size_t slot, double low, double high) {
        auto& spans = spans_[slot];
        std::sort(spans.begin(), spans.end());
        double from = 0;
        double reach = 0;
        bool open = false;
        for (const auto& [a, b] : spans) {
            if (!open || a > reach + 1) {
                from = a;
                reach = b;
                open = true;
            } else {
                reach = std::max(reach, b);
            }
            if (from <= low && reach >= high) return true;
        }
        return false;
    }

private:
    double column_ = 0;
    std::vector<std::vector<std::pair<double, double>>> spans_;
};

// One stretch of finest blocks: where its rows begin, its lines once walked, and whoever
// claims it walks it.
struct Stretch {
    std::size_t first = 0;      // its finest blocks
    std::size_t end = 0;
    std::uint64_t from = 0;     // where its first read begins
    std::uint64_t prior = 0;    // where the read before it begins
    const CurveState* start = nullptr;  // where the curves stand before it, when known
    std::atomic<bool> claimed{false};
    std::vector<CurvePart> parts;
    std::promise<void> done;
    std::future<void> ready = done.get_future();
};

// The pieces of one stretch, planned a few ahead of their taking: whether a straddling block
// may come from its summary is known only once the column after it is complete.
class PiecePlan {
public:
    PiecePlan(LogFile& reader, const CurveRowRule& rule, const RowSummaries& summaries, const Stretch& stretch)
        : reader_(reader), rule_(rule), summaries_(summaries), base_(summaries.level(0)), from_(stretch.from),
          prior_(stretch.prior), next_(stretch.first), end_(stretch.end) {
        use_summaries_ = rule.summaries && summaries_.channel_count() == rule.channel_count;
        drawn_.start(0, rule.curves.size());
    }

    ~PiecePlan() {
        for (const Piece& piece : ahead_)
            if (piece.state != PieceState::raw) store_.give_back(piece.block);
    }
    PiecePlan(const PiecePlan&) = delete;
    PiecePlan& operator=(const PiecePlan&) = delete;

    // Plans on until the front piece is settled and enough pieces lie ahead; false when no
    // piece is left to take.
    bool plan_ahead() {
        while (more_ && (front_open() || ahead_.size() < most_pieces_ahead)) plan();
        return !ahead_.empty();
    }

    // The front piece, settled; its block (all but a raw piece's) goes back with give_back.
    Piece take_front() {
        assert(!ahead_.empty() && !is_open(ahead_.front().state));
        Piece piece = ahead_.front();
        ahead_.pop_front();
        assert(holds_open_piece() == (open_ != nullptr));
        return piece;
    }
    ColumnBlock& block(const Piece& piece) { return store_[piece.block]; }
    void give_back(const Piece& piece) { store_.give_back(piece.block); }

private:
    static bool straddles_open(PieceState state) {
        return state == PieceState::open || state == PieceState::open_head_read;
    }
    static bool is_open(PieceState state) { return straddles_open(state) || state == PieceState::open_bounded; }
    bool front_open() const { return !ahead_.empty() && is_open(ahead_.front().state); }
    // The invariant behind open_: at most one straddling piece is open, and open_ points at it.
    bool holds_open_piece() const {
        std::size_t open = 0;
        for (const Piece& piece : ahead_)
            if (straddles_open(piece.state)) ++open;
        assert(open <= 1);
        return open == 1 && open_ != nullptr && straddles_open(open_->state);
    }

    // The drawing ends at the latest inside a block whose rows all lie at or beyond the right
    // edge: the segment out of its first row starts there.
    bool ends_drawing(const SummarySpan& span) const {
        return !rule_.curves.empty() && !span.dateless &&
               to_pixel(pixel_column(rule_, span.earliest)) >= rule_.right_edge;
    }

    // The walk stands after a summarised piece ending at column with the curves at points.
    void stand_at(double column, const std::vector<CurvePoint>& points) {
        planned_end_.known = true;
        planned_end_.column = column;
        planned_end_.points = points;
    }

    // The join from where the walk stands into the first rows of a piece in column.
    void note_join(double column, const std::vector<CurvePoint>& first) {
        if (drawn_.column() != column) drawn_.start(column, rule_.curves.size());
        if (!planned_end_.known || planned_end_.column != column) return;
        for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot)
            if (!planned_end_.points[slot].invalid && !first[slot].invalid)
                drawn_.add(slot, std::trunc(planned_end_.points[slot].y), std::trunc(first[slot].y));
    }

    // A styled curve neither turns nor runs through the edge: its rows are drawn from the
    // summary in any case.
    bool turns(const ColumnBlock& block, std::size_t slot) const {
        return rule_.merge_columns[slot] && block.low[slot * most_runs] != block.high[slot * most_runs] &&
               !block.monotone[slot];
    }
    bool runs_through_edge(const ColumnBlock& block, std::size_t slot) const {
        return rule_.merge_columns[slot] && block.low[slot * most_runs] != block.high[slot * most_runs] &&
               block.monotone[slot];
    }

    // column draws over the rows of the curves of block that picks (turns or runs_through_edge).
    bool drawn_over(const ColumnBlock& block, double column,
                    bool (PiecePlan::*picks)(const ColumnBlock&, std::size_t) const) {
        for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot) {
            if (!(this->*picks)(block, slot)) continue;
            if (drawn_.column() != column ||
                !drawn_.covers(slot, block.low[slot * most_runs], block.high[slot * most_runs]))
                return false;
        }
        return true;
    }
    bool drawn_over(const ColumnBlock& block, double column) { return drawn_over(block, column, &PiecePlan::turns); }

    bool any_turns(const ColumnBlock& block) const {
        for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot)
            if (turns(block, slot)) return true;
        return false;
    }

    // Some curve of block runs through the edge: it needs the edge rows, unless both columns
    // draw over its rows.
    bool needs_edge_rows(const ColumnBlock& block) const {
        for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot)
            if (runs_through_edge(block, slot)) return true;
        return false;
    }

    // The open piece, once the column after it is complete (the transitions of the file's
    // opening comment). Curves that run through the edge take the edge rows, unless this
    // column draws over their rows as well.
    void settle_open() {
        if (open_ == nullptr) return;
        Piece& piece = *open_;
        open_ = nullptr;
        assert(straddles_open(piece.state));
        ColumnBlock& block = store_[piece.block];
        assert(block.straddles);
        const double next = block.column + 1;
        const SummarySpan span = base_.spans[piece.finest];
        const bool edge_rows_ready = block.has_edge_rows || drawn_over(block, next, &PiecePlan::runs_through_edge) ||
                                     read_edge_rows(reader_, rule_, span, block);
        if (edge_rows_ready && drawn_over(block, next)) {
            piece.state = piece.state == PieceState::open ? PieceState::summary : PieceState::head_read;
            return;
        }
        if (edge_rows_ready && piece.state == PieceState::open &&
            (block.has_edge_rows || read_edge_rows(reader_, rule_, span, block))) {
            piece.state = PieceState::head_summary;
            return;
        }
        store_.give_back(piece.block);
        piece.state = PieceState::raw;
    }

    // The open bounded pieces, once their column is complete: from the summary where that
    // column draws over the bounds of every bounded pair's rows, else read.
    void settle_bounded() {
        for (Piece* piece : bounded_open_) {
            assert(piece->state == PieceState::open_bounded);
            const ColumnBlock& block = store_[piece->block];
            bool drawn_over = drawn_.column() == block.column;
            for (std::size_t slot = 0; drawn_over && slot < rule_.curves.size(); ++slot)
                drawn_over = !block.bounded[slot] || drawn_.covers(slot, block.bound_low[slot], block.bound_high[slot]);
            if (drawn_over) {
                piece->state = PieceState::summary;
                continue;
            }
            store_.give_back(piece->block);
            piece->state = PieceState::raw;
        }
        bounded_open_.clear();
    }

    // A piece in column comes next: the open piece is settled unless column is the one after
    // it, whose rows are still being gathered, and the bounded ones unless it is theirs.
    void settle_open_before(double column) {
        if (open_ != nullptr && column != store_[open_->block].column + 1) settle_open();
        if (!bounded_open_.empty() && column != store_[bounded_open_.front()->block].column) settle_bounded();
    }

    // Every piece still open, as a raw piece or the stretch's end comes.
    void settle_all() {
        settle_open();
        settle_bounded();
    }

    void add_summary(Piece piece, std::size_t next, const SummarySpan& span) {
        const ColumnBlock& block = store_[piece.block];
        if (!rule_.curves.empty()) {
            settle_open_before(block.column);
            note_join(block.column, block.first);
            for (std::size_t slot = 0; slot < rule_.curves.size(); ++slot)
                for (std::size_t q = 0; q < block.runs[slot]; ++q)
                    drawn_.add(slot, block.low[slot * most_runs + q], block.high[slot * most_runs + q]);
            stand_at(block.column, block.last);
        }
        ahead_.push_back(std::move(piece));
        if (ahead_.back().state == PieceState::open_bounded) bounded_open_.push_back(&ahead_.back());
        next_ = std::min(next, base_.spans.size());
        from_ = span.end;
        prior_ = span.last_offset;
    }

    // The coarsest summary block from finest block k on that lies inside the stretch and for
    // which taken(level, j, next) holds (next: the finest block after it).
    template <typename Taken>
    bool coarsest_from(std::size_t k, const Taken& taken) const {
        std::size_t size = 1;
        for (std::size_t level = 1; level < summary_levels; ++level) size *= summary_fan_out;
        for (std::size_t level = summary_levels; level-- > 0; size /= summary_fan_out) {
            // A pair's extremes are bounded the closer the finer its blocks: only the finest.
            if (k % size != 0 || (rule_.pairs && level > 0)) continue;
            const SummaryLevel& blocks = summaries_.level(level);
            const std::size_t j = k / size;
            if (j >= blocks.spans.size() || std::min((j + 1) * size, base_.spans.size()) > end_) continue;
            if (taken(blocks, j, (j + 1) * size)) return true;
        }
        return false;
    }

    // The coarsest summary from finest block k on that stands for its rows, joined with the
    // ones after it in the same column as far as each curve keeps few enough runs.
    bool plan_summary(std::size_t k) {
        if (!use_summaries_) return false;
        Piece piece;
        piece.state = PieceState::summary;
        piece.block = store_.take();
        ColumnBlock& block = store_[piece.block];
        SummarySpan span;
        std::size_t next = 0;
        bool joining = false;
        const bool found = coarsest_from(k, [&](const SummaryLevel& blocks, std::size_t j, std::size_t after) {
            if (!column_block(rule_, blocks, j, block)) return false;
            span = blocks.spans[j];
            next = after;
            joining = join_.start(rule_, blocks, j, block);
            return true;
        });
        if (!found) {
            store_.give_back(piece.block);
            return false;
        }
        if (joining) {
            SummarySpan joined_span = span;
            std::size_t joined_next = next;
            const auto join = [&](const SummaryLevel& blocks, std::size_t j, std::size_t after) {
                if (!join_.add(rule_, blocks, j)) return false;
                joined_span = blocks.spans[j];
                joined_next = after;
                return true;
            };
            while (joined_next < end_ && coarsest_from(joined_next, join)) {
            }
            if (join_.blocks() > 1 && join_.finish(rule_, block)) {
                span = joined_span;
                next = joined_next;
            }
        }
        if (std::any_of(block.bounded.begin(), block.bounded.end(), [](unsigned char b) { return b != 0; })) {
            piece.state = PieceState::open_bounded;
            piece.boundary = {from_, prior_, span.end};
        }
        add_summary(std::move(piece), next, span);
        return true;
    }

    // Finest block k as a straddling block: settled from its summary at once when no curve
    // turns and the edge rows it needs are at hand, else open.
    bool plan_straddling(std::size_t k) {
        if (!use_summaries_) return false;
        Piece piece;
        piece.block = store_.take();
        ColumnBlock& block = store_[piece.block];
        if (!straddling_block(rule_, base_, k, block)) {
            store_.give_back(piece.block);
            return false;
        }
        settle_open_before(block.column);
        note_join(block.column, block.first);
        // The column it starts in is complete now: it settles the blocks before.
        settle_all();
        const SummarySpan span = base_.spans[k];
        // Where the first column does not draw over the turning curves, the rows up to the edge
        // are read; where it draws over those that run through the edge, whether their edge
        // rows are needed waits for the next column.
        const bool reads_head = !drawn_over(block, block.column);
        const bool needs_edges = needs_edge_rows(block);
        const bool edge_rows_wait = needs_edges && drawn_over(block, block.column, &PiecePlan::runs_through_edge);
        if ((reads_head || (needs_edges && !edge_rows_wait)) && !read_edge_rows(reader_, rule_, span, block)) {
            store_.give_back(piece.block);
            return false;
        }
        const bool open = any_turns(block) || (needs_edges && !block.has_edge_rows);
        // Only a turning curve keeps the first column from drawing over the block.
        assert(open || !reads_head);
        piece.state = !open ? PieceState::summary : reads_head ? PieceState::open_head_read : PieceState::open;
        piece.boundary = {span.offset, prior_, span.end};
        piece.finest = k;
        ahead_.push_back(piece);
        if (open) open_ = &ahead_.back();
        drawn_.start(block.column + 1, rule_.curves.size());
        stand_at(block.column + 1, block.last);
        next_ = k + 1;
        from_ = span.end;
        prior_ = span.last_offset;
        return true;
    }

    // Finest block k might be taken from its summary rather than read.
    bool may_be_summarised(std::size_t k) {
        return use_summaries_ &&
               (column_block(rule_, base_, k, scratch_) || straddling_block(rule_, base_, k, scratch_));
    }

    void plan() {
        const auto& spans = base_.spans;
        if (next_ >= end_) {
            settle_all();
            more_ = false;
            return;
        }
        // A block the search ended inside, or one whose summary cannot stand for it, is read raw
        // with the ones after it that are no better.
        if (from_ == spans[next_].offset && (plan_summary(next_) || plan_straddling(next_))) return;
        settle_all();
        const std::size_t first = next_;
        for (;;) {
            const bool last = ends_drawing(spans[next_]);
            ++next_;
            if (last) more_ = false;
            if (last || next_ >= end_ || next_ - first >= blocks_per_raw_piece || may_be_summarised(next_))
                break;
        }
        Piece piece;
        piece.boundary = {from_, prior_, spans[next_ - 1].end};
        ahead_.push_back(std::move(piece));
        planned_end_.known = false;
        from_ = spans[next_ - 1].end;
        prior_ = spans[next_ - 1].last_offset;
    }

    // Where the last piece planned ends, when it was summarised.
    struct PlannedEnd {
        bool known = false;
        double column = 0;
        std::vector<CurvePoint> points;
    };

    LogFile& reader_;  // for the edge rows
    const CurveRowRule& rule_;
    const RowSummaries& summaries_;
    const SummaryLevel& base_;
    bool use_summaries_ = false;
    std::uint64_t from_;    // where the next piece begins
    std::uint64_t prior_;   // where the read before it begins
    std::size_t next_;      // the finest block the next piece begins in
    std::size_t end_;       // the finest block after the stretch
    bool more_ = true;      // pieces are left to plan
    std::deque<Piece> ahead_;
    Piece* open_ = nullptr;  // in ahead_, which keeps its place as pieces come and go at the ends
    std::vector<Piece*> bounded_open_;  // the open bounded pieces, all in one column, in ahead_
    DrawnRows drawn_;
    PlannedEnd planned_end_;
    BlockStore& store_ = block_store;
    ColumnBlock& scratch_ = scratch_block;
    ColumnJoin& join_ = column_join;
};

// The walk of one stretch on one thread, with that thread's reader: takes the planned pieces
// in file order into lines.
class StretchWalk {
public:
    StretchWalk(LogFile& reader, const CurveRowRule& rule, const RowSummaries& summaries,
                const Stretch& stretch, const std::atomic<bool>& stop)
        : plan_(reader, rule, summaries, stretch), reader_(reader), rule_(rule), stop_(stop) {
        run_.emplace(rule, stretch.start != nullptr ? *stretch.start : state_before(stretch));
    }

    // The stretch's parts in file order; the last ends at the right edge when the view ends in it.
    std::vector<CurvePart> run() {
        bool drawing = true;
        while (drawing && !stop_.load(std::memory_order_relaxed) && plan_.plan_ahead())
            drawing = take(plan_.take_front());
        if (drawing) hand_over_summaries();
        return std::move(parts_);
    }

private:
    // Where the curves stand after the read before the stretch.
    CurveState state_before(const Stretch& stretch) {
        reader_.seek(stretch.prior);
        reader_.read_no_further_than(stretch.from);
        return curve_state(rule_, reader_.read_line().text);
    }

    void hand_over_summaries() {
        if (run_->rows() == 0) return;
        parts_.push_back(run_->take());
        summaries_taken_ = 0;
    }

    // False once the drawing reached the right edge.
    bool take(const Piece& piece) {
        switch (piece.state) {
        case PieceState::raw: return read_part(piece.boundary);
        case PieceState::summary: {
            const bool go_on = run_->add_block(plan_.block(piece));
            plan_.give_back(piece);
            if (!go_on || ++summaries_taken_ == summaries_per_piece) hand_over_summaries();
            return go_on;
        }
        case PieceState::head_summary:
        case PieceState::head_read: return take_cut(piece);
        case PieceState::open:
        case PieceState::open_head_read:
        case PieceState::open_bounded: break;
        }
        assert(!"an open piece is never taken");
        return false;
    }

    // A straddling block cut at its edge: the rows on one side from its summary, those on the
    // other read.
    bool take_cut(const Piece& piece) {
        ColumnBlock& block = plan_.block(piece);
        assert(block.straddles && block.has_edge_rows);
        const PartBoundary& whole = piece.boundary;
        const std::uint64_t before = block.edge_before_offset;
        const std::uint64_t after = block.edge_after_offset;
        bool go_on = false;
        if (piece.state == PieceState::head_summary) {
            keep_head(block);
            go_on = run_->add_block(block) && read_part({after, before, whole.end});
        } else if (read_part({whole.offset, whole.prior_offset, after})) {
            keep_tail(block);
            go_on = run_->add_block(block);
        }
        plan_.give_back(piece);
        return go_on;
    }

    // Rows read raw after the summaries taken so far; false once they reach the right edge.
    bool read_part(const PartBoundary& boundary) {
        hand_over_summaries();
        parts_.push_back(draw_part_at(reader_, rule_, boundary, stop_));
        run_.emplace(rule_, parts_.back().end);
        return !parts_.back().reached_right_edge;
    }

    PiecePlan plan_;
    LogFile& reader_;
    const CurveRowRule& rule_;
    const std::atomic<bool>& stop_;
    std::optional<CurvePartBuilder> run_;  // the summaries' lines, from the last raw piece on
    std::vector<CurvePart> parts_;
    std::size_t summaries_taken_ = 0;
};

// Where the view's stretches begin, in finest blocks from first on, and where the last ends:
// after the block whose rows all lie at or beyond the right edge, for the drawing ends in it
// whatever the order of the rows before it. With summaries, stretches of columns, each of a
// bounded number of blocks; where every row is read, raw pieces; with no curve, one stretch.
std::vector<std::size_t> stretch_bounds(const CurveRowRule& rule, const SummaryLevel& base,
                                        std::size_t first, unsigned workers, bool summaries) {
    const auto& spans = base.spans;
    // The first block from k on (and before end) for which pred is false.
    const auto first_not = [&spans](std::size_t k, std::size_t end, const auto& pred) {
        return spans.partition_point(k, end, pred);
    };
    std::size_t end = spans.size();
    if (!rule.curves.empty()) {
        const auto before_edge = [&rule](const SummarySpan& s) {
            return s.dateless || to_pixel(pixel_column(rule, s.earliest)) < rule.right_edge;
        };
        end = std::min(first_not(first, spans.size(), before_edge) + 1, spans.size());
    }
    std::vector<std::size_t> bounds{first};
    if (!summaries || rule.curves.empty()) {
        const std::size_t step = summaries ? end - first : blocks_per_raw_piece;
        for (std::size_t k = first + step; k < end; k += step) bounds.push_back(k);
        bounds.push_back(end);
        return bounds;
    }
    const std::size_t count = stretches_per_worker * workers;
    const double columns = rule.right_edge - rule.plot_left;
    std::vector<std::size_t> at_columns{first};
    for (std::size_t i = 1; i < count && at_columns.back() + 1 < end; ++i) {
        const double column = static_cast<double>(i) * columns / static_cast<double>(count);
        const double into_view = column * rule.seconds_per_pixel;
        std::size_t k = first_not(at_columns.back() + 1, end, [&rule, into_view](const SummarySpan& s) {
            return seconds_of(s.earliest - rule.window_start) < into_view;
        });
        // On a coarser block's boundary where one is near, so that it can be taken whole.
        if (k - k % summary_fan_out > at_columns.back()) k -= k % summary_fan_out;
        if (k < end) at_columns.push_back(k);
    }
    at_columns.push_back(end);
    for (std::size_t i = 1; i < at_columns.size(); ++i) {
        for (std::size_t k = at_columns[i - 1] + most_blocks_per_stretch; k < at_columns[i];
             k += most_blocks_per_stretch)
            bounds.push_back(k);
        if (at_columns[i] < end) bounds.push_back(at_columns[i]);
    }
    bounds.push_back(end);
    return bounds;
}

// Walks a stretch on the thread at hand; its lines wait in it to be drawn.
void walk_stretch(Stretch& stretch, LogFile& reader, const CurveRowRule& rule, const RowSummaries& summaries,
                  const std::atomic<bool>& stop) {
    stretch.parts = StretchWalk(reader, rule, summaries, stretch, stop).run();
    stretch.done.set_value();
}

// The readers are made before the walk holds the index: the workers only look them up, and the
// last is the drawing's.
LogFile& with_part_readers(LogFile& file, std::size_t count) {
    file.make_part_readers(count);
    return file;
}

}  // namespace

struct CurveWalk::Ahead {
    std::vector<std::size_t> bounds;                 // of the stretches, in finest blocks
    std::size_t next = 0;                            // the next stretch to hand out
    std::deque<std::shared_ptr<Stretch>> stretches;  // handed out, not yet drawn
};

CurveWalk::CurveWalk(LogFile& file, const CurveRowRule& rule, WorkerPool& pool, std::uint64_t from,
                     std::uint64_t prior, const CurveState& state)
    : file_(with_part_readers(file, pool.size() + 1)), index_in_use_(file), rule_(rule), pool_(pool), summaries_(file.row_index().summaries()), from_(from),
      prior_(prior), start_(state), ahead_(std::make_unique<Ahead>()) {
    if (from >= file.row_index().indexed_end()) return;
    const auto& spans = summaries_.level(0).spans;
    const std::size_t first =
        spans.partition_point(0, spans.size(), [from](const SummarySpan& s) { return s.end <= from; });
    const bool summaries = rule_.summaries && summaries_.channel_count() == rule_.channel_count;
    ahead_->bounds = stretch_bounds(rule_, summaries_.level(0), first, pool_.size(), summaries);
    hand_out();
}

CurveWalk::~CurveWalk() {
    stop_ = true;
    // Stretches still at work use the rule and the readers; those not begun are not begun.
    for (const auto& stretch : ahead_->stretches)
        if (stretch->claimed.exchange(true)) stretch->ready.wait();
}

// As many stretches ahead of the drawing as a view of summaries is cut into, so that the
// workers walk all of such a view while the drawing is still busy with the legend and the axes;
// where there are more (rows read raw, or a very long log), handed out in batches once half of
// them are drawn, so that the drawing hands out a few times in a view rather than after every
// stretch it draws.
void CurveWalk::hand_out() {
    const std::size_t most_ahead = stretches_per_worker * pool_.size();
    if (ahead_->stretches.size() > most_ahead / 2) return;
    std::vector<WorkerPool::Task> tasks;
    while (ahead_->next + 1 < ahead_->bounds.size() && ahead_->stretches.size() < most_ahead)
        tasks.push_back(stretch_task(ahead_->next++));
    pool_.submit_all(std::move(tasks));
}

WorkerPool::Task CurveWalk::stretch_task(std::size_t i) {
    auto stretch = std::make_shared<Stretch>();
    stretch->first = ahead_->bounds[i];
    stretch->end = ahead_->bounds[i + 1];
    const auto& spans = summaries_.level(0).spans;
    if (i == 0) {
        stretch->from = from_;
        stretch->prior = prior_;
        stretch->start = &start_;
    } else {
        stretch->from = spans[stretch->first].offset;
        stretch->prior = spans[stretch->first - 1].last_offset;
    }
    ahead_->stretches.push_back(stretch);
    LogFile& file = file_;
    const CurveRowRule& rule = rule_;
    const RowSummaries& summaries = summaries_;
    const std::atomic<bool>& stop = stop_;
    // A task left in the queue after the drawing finds its stretch claimed and touches nothing else.
    return [&file, &rule, &summaries, &stop, stretch](unsigned worker) {
        if (stretch->claimed.exchange(true)) return;
        walk_stretch(*stretch, file.part_reader(worker), rule, summaries, stop);
    };
}

bool CurveWalk::draw(CurveState& state, PieceSink& sink) {
    bool drawing = true;
    while (drawing && !ahead_->stretches.empty()) {
        drawing = draw_front(state, sink);
        hand_out();
    }
    return drawing;
}

bool CurveWalk::draw_front(CurveState& state, PieceSink& sink) {
    const std::shared_ptr<Stretch> stretch = ahead_->stretches.front();
    ahead_->stretches.pop_front();
    if (!stretch->claimed.exchange(true)) {
        // No worker has begun it: walked here at once, on the drawing's own reader.
        walk_stretch(*stretch, file_.part_reader(pool_.size()), rule_, summaries_, stop_);
    } else {
        while (stretch->ready.wait_for(keyboard_look_while_waiting) != std::future_status::ready) {
            if (sink.key_down()) {
                stop_ = true;
                stretch->ready.wait();
                return false;
            }
        }
    }
    for (const CurvePart& part : stretch->parts) {
        state = part.end;
        if (!sink.draw(part)) return false;
    }
    return true;
}

}  // namespace kurvilo
