// The walk over the summary blocks: at each block the coarsest summary that lies in one pixel
// column and stands for its rows, else the block's rows read raw (a stretch of such blocks
// makes one piece for a worker). Workers read ahead at most two pieces each, so a key-down
// leaves little work behind, and no piece waits for any but the ones before it; a piece no
// worker has begun when the drawing reaches it is worked out by the drawing itself.
#include "chart/curve_walk.h"

#include "chart/chart_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <memory>
#include <optional>

namespace kurvilo {

namespace {

// Raw pieces of at most this many finest blocks (2048 reads).
constexpr std::size_t blocks_per_raw_piece = 8;
// Summaries taken in before their lines are handed over.
constexpr std::size_t summaries_per_piece = 256;
// Pieces planned ahead of the drawing at most.
constexpr std::size_t most_pieces_ahead = 4096;
constexpr auto keyboard_look_while_waiting = std::chrono::milliseconds(2);

// Raw rows for a worker, or for the drawing thread when it gets there first: whoever claims
// the piece works it out.
struct RawPiece {
    PartBoundary boundary;
    std::atomic<bool> claimed{false};
    CurvePart part;
    std::promise<void> done;
};

struct Piece {
    bool raw = false;
    std::size_t level = 0;           // a summary: its level and block
    std::size_t block = 0;
    std::shared_ptr<RawPiece> rows;  // raw rows
    std::future<void> ready;         // set once a worker has worked them out
};

class Walk {
public:
    Walk(LogFile& file, const CurveRowRule& rule, WorkerPool& pool, std::uint64_t from,
         std::uint64_t prior, CurveState& state, PieceSink& sink)
        : file_(file), rule_(rule), pool_(pool), summaries_(file.row_index().summaries()),
          base_(summaries_.level(0)), state_(state), sink_(sink), from_(from), prior_(prior) {
        use_summaries_ = rule.summaries && summaries_.channel_count() == rule.channel_count;
        const auto& spans = base_.spans;
        next_ = static_cast<std::size_t>(
            std::partition_point(spans.begin(), spans.end(),
                                 [from](const SummarySpan& s) { return s.end <= from; }) -
            spans.begin());
        // Made here, so that the workers only look the readers up; the last is the drawing's.
        for (unsigned w = 0; w <= pool.size(); ++w) file.part_reader(w);
        run_.emplace(rule, state);
    }

    bool run() {
        bool drawing = true;
        while (drawing) {
            while (planning_ && raw_ahead_ < 2 * pool_.size() && ahead_.size() < most_pieces_ahead) plan();
            if (ahead_.empty()) break;
            drawing = take_front();
        }
        if (drawing) drawing = hand_over_summaries();
        stop_ = true;
        // Pieces still at work use the rule and the readers; those not begun are not begun.
        for (Piece& piece : ahead_)
            if (piece.raw && piece.rows->claimed.exchange(true)) piece.ready.wait();
        state_ = run_->take().end;
        return drawing;
    }

private:
    // The drawing ends at the latest inside a block whose rows all lie at or beyond the right
    // edge: the segment out of its first row starts there.
    bool ends_drawing(const SummarySpan& span) const {
        return !rule_.curves.empty() && !span.dateless &&
               to_pixel(pixel_column(rule_, span.earliest)) >= rule_.right_edge;
    }

    // The coarsest summary from finest block k on that stands for its rows.
    bool plan_summary(std::size_t k) {
        if (!use_summaries_) return false;
        std::size_t size = 1;
        for (std::size_t level = 1; level < summary_levels; ++level) size *= summary_fan_out;
        for (std::size_t level = summary_levels; level-- > 0; size /= summary_fan_out) {
            if (k % size != 0) continue;
            const SummaryLevel& blocks = summaries_.level(level);
            const std::size_t j = k / size;
            if (j >= blocks.spans.size()) continue;
            if (!column_block(rule_, blocks, j, scratch_)) continue;
            Piece piece;
            piece.level = level;
            piece.block = j;
            ahead_.push_back(std::move(piece));
            next_ = std::min((j + 1) * size, base_.spans.size());
            const SummarySpan& span = blocks.spans[j];
            from_ = span.end;
            prior_ = span.last_offset;
            return true;
        }
        return false;
    }

    bool summary_stands_for(std::size_t k) {
        return use_summaries_ && column_block(rule_, base_, k, scratch_);
    }

    void plan() {
        const auto& spans = base_.spans;
        if (next_ >= spans.size()) {
            planning_ = false;
            return;
        }
        // A block the search ended inside, or one whose summary cannot stand for it, is read raw
        // with the ones after it that are no better.
        if (from_ == spans[next_].offset && plan_summary(next_)) return;
        const std::size_t first = next_;
        for (;;) {
            const bool last = ends_drawing(spans[next_]);
            ++next_;
            if (last) planning_ = false;
            if (last || next_ >= spans.size() || next_ - first >= blocks_per_raw_piece ||
                summary_stands_for(next_))
                break;
        }
        submit_raw({from_, prior_, spans[next_ - 1].end});
        from_ = spans[next_ - 1].end;
        prior_ = spans[next_ - 1].last_offset;
    }

    void submit_raw(PartBoundary boundary) {
        auto rows = std::make_shared<RawPiece>();
        rows->boundary = boundary;
        Piece piece;
        piece.raw = true;
        piece.rows = rows;
        piece.ready = rows->done.get_future();
        ahead_.push_back(std::move(piece));
        ++raw_ahead_;
        LogFile& file = file_;
        const CurveRowRule& rule = rule_;
        const std::atomic<bool>& stop = stop_;
        pool_.submit([&file, &rule, &stop, rows](unsigned worker) {
            if (rows->claimed.exchange(true)) return;
            rows->part = draw_part_at(file.part_reader(worker), rule, rows->boundary, stop);
            rows->done.set_value();
        });
    }

    bool hand_over_summaries() {
        if (run_->rows() == 0) return true;
        const CurvePart part = run_->take();
        summaries_taken_ = 0;
        return sink_.draw(part);
    }

    bool take_front() {
        Piece piece = std::move(ahead_.front());
        ahead_.pop_front();
        if (!piece.raw) {
            column_block(rule_, summaries_.level(piece.level), piece.block, scratch_);
            const bool go_on = run_->add_block(scratch_);
            if (go_on && ++summaries_taken_ < summaries_per_piece) return true;
            return hand_over_summaries() && go_on;
        }
        --raw_ahead_;
        RawPiece& rows = *piece.rows;
        const bool mine = !rows.claimed.exchange(true);
        if (!hand_over_summaries()) {
            if (!mine) piece.ready.wait();
            return false;
        }
        if (mine) {
            // No worker has begun it: worked out here at once, on the drawing's own reader.
            rows.part = draw_part_at(file_.part_reader(pool_.size()), rule_, rows.boundary, stop_);
        } else {
            while (piece.ready.wait_for(keyboard_look_while_waiting) != std::future_status::ready) {
                if (sink_.key_down()) {
                    stop_ = true;
                    piece.ready.wait();
                    return false;
                }
            }
        }
        run_.emplace(rule_, rows.part.end);
        return sink_.draw(rows.part);
    }

    LogFile& file_;
    const CurveRowRule& rule_;
    WorkerPool& pool_;
    const RowSummaries& summaries_;
    const SummaryLevel& base_;
    CurveState& state_;
    PieceSink& sink_;
    bool use_summaries_ = false;
    std::uint64_t from_;   // where the next piece begins
    std::uint64_t prior_;  // where the read before it begins
    std::size_t next_ = 0;  // the finest block the next piece begins in
    bool planning_ = true;
    std::deque<Piece> ahead_;
    std::size_t raw_ahead_ = 0;
    std::atomic<bool> stop_{false};
    std::optional<CurvePartBuilder> run_;  // the summaries' lines, from the last raw piece on
    std::size_t summaries_taken_ = 0;
    ColumnBlock scratch_;  // kept, so that a summary costs no allocation
};

}  // namespace

bool draw_indexed_rows(LogFile& file, const CurveRowRule& rule, WorkerPool& pool,
                       std::uint64_t from, std::uint64_t prior, CurveState& state, PieceSink& sink) {
    if (from >= file.row_index().indexed_end()) return true;
    Walk walk(file, rule, pool, from, prior, state, sink);
    return walk.run();
}

}  // namespace kurvilo
