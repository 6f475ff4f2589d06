// The indexed rows after the anchor search, in pieces small enough for the keyboard: blocks whose
// rows all lie in one pixel column come from their summaries, the other stretches are read
// raw on the worker pool a few pieces ahead of the drawing, and every piece's lines are handed
// over in file order.
#pragma once

#include "chart/curve_rows.h"
#include "logdata/log_file.h"
#include "platform/worker_pool.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace kurvilo {


// Takes the pieces' lines in file order.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // False once the drawing ends (the right edge, or a key-down at a look at the keyboard).
    virtual bool draw(const CurvePart& part) = 0;
    // A look at the keyboard while a piece is awaited; true when a key-down ends the drawing.
    virtual bool key_down() = 0;
};

// The indexed rows from the read at from on (the read before it beginning at prior, where the
// curves stand at state) to the end of the indexed part, cut into stretches of the view that
// the worker pool starts on at once, so that they are worked out while the rest of the chart
// is drawn. Stops the work left undrawn when it ends.
class CurveWalk {
public:
    CurveWalk(LogFile& file, const CurveRowRule& rule, WorkerPool& pool, std::uint64_t from, std::uint64_t prior,
              const CurveState& state);
    ~CurveWalk();
    CurveWalk(const CurveWalk&) = delete;
    CurveWalk& operator=(const CurveWalk&) = delete;

    // Hands the lines to sink in file order; leaves state after the last row drawn. False once
    // the drawing ended.
    bool draw(CurveState& state, PieceSink& sink);

private:
    struct Ahead;
    void hand_out();
    // The stretch set up to be walked, and the task that walks it on a worker.
    WorkerPool::Task stretch_task(std::size_t stretch);
    bool draw_front(CurveState& state, PieceSink& sink);

    LogFile& file_;
    IndexInUse index_in_use_;  // keys and timers handled while the workers walk leave it be
    const CurveRowRule& rule_;
    WorkerPool& pool_;
    const RowSummaries& summaries_;
    std::uint64_t from_;
    std::uint64_t prior_;
    const CurveState start_;  // where the curves stand before the first stretch
    std::unique_ptr<Ahead> ahead_;
    std::atomic<bool> stop_{false};
};

}  // namespace kurvilo
