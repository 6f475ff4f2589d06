// Gathers the lines of one pen so that a painter draws a curve of many short segments in a
// few calls. Solid lines: a run of vertical segments in one pixel column (thousands of rows per
// column in a zoomed-out view) becomes one line over the same pixels, both ends being drawn.
// Styled lines: joined segments become polylines, so that the dash pattern runs on.
#pragma once

#include <cstddef>
#include <vector>

namespace kurvilo {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

struct PixelLine {
    PixelPoint from;
    PixelPoint to;
};

class LineBatch {
public:
    void add_line(PixelPoint from, PixelPoint to);
    const std::vector<PixelLine>& lines() const { return lines_; }
    // Hands the lines over and starts afresh.
    std::vector<PixelLine> take_lines();
    void clear();

private:
    std::vector<PixelLine> lines_;
    PixelPoint last_;            // where the last line ended
    bool has_last_ = false;
    bool column_open_ = false;   // lines_.back() is a vertical line that last_ lies on
};

class PolylineBatch {
public:
    void add_line(PixelPoint from, PixelPoint to);

    // Hands every polyline to draw(const PixelPoint*, std::size_t) and starts afresh.
    template <typename Draw>
    void flush(Draw&& draw) {
        for (std::size_t i = 0; i < run_starts_.size(); ++i) {
            const std::size_t end = i + 1 < run_starts_.size() ? run_starts_[i + 1] : points_.size();
            draw(points_.data() + run_starts_[i], end - run_starts_[i]);
        }
        points_.clear();
        run_starts_.clear();
    }

    std::size_t point_count() const { return points_.size(); }

private:
    std::vector<PixelPoint> points_;
    std::vector<std::size_t> run_starts_;
};

}  // namespace kurvilo
