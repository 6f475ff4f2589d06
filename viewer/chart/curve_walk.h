// The indexed rows after the anchor search, in pieces small enough for the keyboard: blocks whose
// rows all lie in one pixel column come from their summaries, the other stretches are read
// raw on the worker pool a few pieces ahead of the drawing, and every piece's lines are handed
// over in file order.
#pragma once

#include "chart/curve_rows.h"

#include <cstdint>

namespace kurvilo {

class WorkerPool;

// Takes the pieces' lines in file order.
class PieceSink {
public:
    virtual ~PieceSink() = default;
    // False once the drawing ends (the right edge, or a key-down at a look at the keyboard).
    virtual bool draw(const CurvePart& part) = 0;
    // A look at the keyboard while a piece is awaited; true when a key-down ends the drawing.
    virtual bool key_down() = 0;
};

// Draws from the read at from (the read before it beginning at prior, where the curves stand
// at state) to the end of the indexed part. Leaves state after the last row drawn; false once
// the drawing ended.
bool draw_indexed_rows(LogFile& file, const CurveRowRule& rule, WorkerPool& pool,
                       std::uint64_t from, std::uint64_t prior, CurveState& state, PieceSink& sink);

}  // namespace kurvilo
