// Lines of a solid pen with the vertical runs of a column joined, and polylines of a styled pen.
#include "platform/line_batch.h"

#include <algorithm>
#include <utility>

namespace kurvilo {

void LineBatch::add_line(PixelPoint from, PixelPoint to) {
    const bool continues = has_last_ && last_ == from;
    if (to.x == from.x && continues && column_open_ && lines_.back().from.x == from.x) {
        // The new segment starts inside the column's line, so together they cover one span.
        PixelLine& column = lines_.back();
        const int low = std::min({column.from.y, column.to.y, to.y});
        const int high = std::max({column.from.y, column.to.y, to.y});
        column = {{from.x, low}, {from.x, high}};
    } else if (to.x == from.x) {
        lines_.push_back({from, to});
        column_open_ = true;
    } else {
        lines_.push_back({from, to});
        column_open_ = false;
    }
    last_ = to;
    has_last_ = true;
}

std::vector<PixelLine> LineBatch::take_lines() {
    std::vector<PixelLine> lines = std::move(lines_);
    clear();
    return lines;
}

void LineBatch::clear() {
    lines_.clear();
    has_last_ = false;
    column_open_ = false;
}

void PolylineBatch::add_line(PixelPoint from, PixelPoint to) {
    if (points_.empty() || points_.back() != from) {
        run_starts_.push_back(points_.size());
        points_.push_back(from);
    }
    points_.push_back(to);
}

}  // namespace kurvilo
