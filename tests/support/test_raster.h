// A small rasterizer for recorded lines, so that pixel comparisons need no display and no Qt: the
// pens the chart uses, drawn the way the window system draws them closely enough that two sets
// of lines meant to cover the same pixels come out equal: one-pixel lines with both end points
// (Bresenham), the dash styles running on along a chain of joined lines of one pen, and the wide
// highlight as a square of its width around every pixel of the one-pixel line.
#pragma once

#include "support/recording_surface.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kurvilo::test {

class TestRaster {
public:
    TestRaster(int width, int height, Colour background = 0xFFFFFF)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, background) {}

    // Draws line inside its clip (and the raster).
    void draw(const RecordedLine& line) {
        const bool dashed = line.pen.style != PenStyle::solid && line.pen.width <= 1;
        const bool joined = dashed && chained_ && line.pen == chain_pen_ && line.x0 == chain_end_x_ &&
                            line.y0 == chain_end_y_;
        if (!joined) phase_ = 0;
        const std::vector<int>& pattern = dash_pattern(line.pen.style);
        int period = 0;
        for (const int length : pattern) period += length;
        const int dx = std::abs(line.x1 - line.x0);
        const int dy = -std::abs(line.y1 - line.y0);
        const int sx = line.x0 < line.x1 ? 1 : -1;
        const int sy = line.y0 < line.y1 ? 1 : -1;
        int error = dx + dy;
        int x = line.x0;
        int y = line.y0;
        // A joined line's first pixel is the last one of the line before.
        bool first = joined;
        for (;;) {
            if (!first && (!dashed || dash_on(pattern, phase_ % period))) stamp(line, x, y);
            if (!first && dashed) ++phase_;
            first = false;
            if (x == line.x1 && y == line.y1) break;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x += sx;
            }
            if (twice <= dx) {
                error += dx;
                y += sy;
            }
        }
        chained_ = dashed;
        chain_pen_ = line.pen;
        chain_end_x_ = line.x1;
        chain_end_y_ = line.y1;
    }

    // Draws the lines in order; only those in colour when it is not null.
    void draw_all(const std::vector<RecordedLine>& lines, const Colour* colour = nullptr) {
        for (const RecordedLine& line : lines)
            if (colour == nullptr || line.pen.colour == *colour) draw(line);
    }

    const std::vector<Colour>& pixels() const { return pixels_; }
    Colour at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    int width() const { return width_; }
    int height() const { return height_; }
    friend bool operator==(const TestRaster& a, const TestRaster& b) { return a.pixels_ == b.pixels_; }

private:
    // The window system's one-pixel styles, in pixels on and off.
    static const std::vector<int>& dash_pattern(PenStyle style) {
        static const std::vector<int> solid{1}, dash{18, 6}, dot{3, 3}, dash_dot{9, 6, 3, 6},
            dash_dot_dot{9, 3, 3, 3, 3, 3};
        switch (style) {
        case PenStyle::dash: return dash;
        case PenStyle::dot: return dot;
        case PenStyle::dash_dot: return dash_dot;
        case PenStyle::dash_dot_dot: return dash_dot_dot;
        case PenStyle::solid: break;
        }
        return solid;
    }

    static bool dash_on(const std::vector<int>& pattern, int at) {
        for (std::size_t k = 0; k < pattern.size(); ++k) {
            if (at < pattern[k]) return k % 2 == 0;
            at -= pattern[k];
        }
        return false;
    }

    // The pen's square of pixels around (x, y), inside the clip and the raster.
    void stamp(const RecordedLine& line, int x, int y) {
        const int reach = (std::max(line.pen.width, 1) - 1) / 2;
        Rect area{0, 0, width_, height_};
        if (line.clip)
            area = {std::max(area.left, line.clip->left), std::max(area.top, line.clip->top),
                    std::min(area.right, line.clip->right), std::min(area.bottom, line.clip->bottom)};
        for (int py = std::max(y - reach, area.top); py <= std::min(y + reach, area.bottom - 1); ++py)
            for (int px = std::max(x - reach, area.left); px <= std::min(x + reach, area.right - 1); ++px)
                pixels_[static_cast<std::size_t>(py) * width_ + px] = line.pen.colour;
    }

    int width_;
    int height_;
    std::vector<Colour> pixels_;
    bool chained_ = false;  // the last line drawn was dashed, and a line from its end runs on
    Pen chain_pen_;
    int chain_end_x_ = 0;
    int chain_end_y_ = 0;
    int phase_ = 0;  // pixels of the dash pattern walked along the chain
};

}  // namespace kurvilo::test
