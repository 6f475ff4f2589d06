// A Surface that keeps every primitive with its exact coordinates, texts and attributes, for
// tests of the renderer without a display. Each primitive carries its place in drawing order.
#pragma once

#include "platform/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kurvilo::test {

// Setters only replace the current pen, colours or clip; a draw call copies the state it needs
// into a new record, so later changes leave earlier records as they were. One counter numbers
// lines, texts and fills alike, which lets a test compare paint order across the three vectors.
// The clip in force is kept for lines but not for texts or fills.
struct RecordedLine {
    int x0, y0, x1, y1;
    Pen pen;
    std::optional<Rect> clip;
    int order;
};

struct RecordedText {
    int x, y;
    std::string text;
    Font font;
    Colour text_colour;
    Colour background;
    int order;
};

struct RecordedFill {
    Rect rect;
    Colour colour;
    int order;
};

class RecordingSurface : public Surface {
public:
    RecordingSurface(int width = 800, int height = 600) : width_(width), height_(height) {}

    int device_width() const override { return width_; }
    int device_height() const override { return height_; }
    void set_pen(const Pen& pen) override { pen_ = pen; }
    void draw_line(int x0, int y0, int x1, int y1) override {
        // The shared counter steps once per primitive: a line, a fill and another line get 0, 1
        // and 2, so the lines hold orders 0 and 2.
        lines.push_back({x0, y0, x1, y1, pen_, clip, next_order_++});
    }
    void fill_rect(const Rect& rect, Colour colour) override {
        fills.push_back({rect, colour, next_order_++});
    }
    void set_text_colour(Colour colour) override { text_colour_ = colour; }
    void set_background_colour(Colour colour) override { background_ = colour; }
    void draw_text(int x, int y, const std::string& text, const Font& font) override {
        texts.push_back({x, y, text, font, text_colour_, background_, next_order_++});
    }
    void set_clip(const Rect& rect) override { clip = rect; }
    void clear_clip() override { clip.reset(); }

    // The lines drawn with a pen of this colour, in drawing order.
    std::vector<RecordedLine> lines_in(Colour colour) const {
        std::vector<RecordedLine> found;
        for (const RecordedLine& line : lines)
            if (line.pen.colour == colour) found.push_back(line);
        return found;
    }
    // Matches the exact drawing position and returns the earliest such text, or null. The pointer
    // refers into texts, so a later draw_text may invalidate it.
    const RecordedText* text_at(int x, int y) const {
        for (const RecordedText& text : texts)
            if (text.x == x && text.y == y) return &text;
        return nullptr;
    }

    std::vector<RecordedLine> lines;
    std::vector<RecordedText> texts;
    std::vector<RecordedFill> fills;
    // Empty while no clip is set.
    std::optional<Rect> clip;

private:
    int width_;
    int height_;
    Pen pen_;
    Colour text_colour_ = 0;
    Colour background_ = 0xFFFFFF;
    int next_order_ = 0;
};

// The pixels of the lines on the chart, each line stepped from end to end: two drawings that
// cut their lines differently still cover the same pixels.
inline std::set<std::tuple<int, int, Colour>> drawn_pixels(const std::vector<RecordedLine>& lines) {
    std::set<std::tuple<int, int, Colour>> found;
    for (const RecordedLine& line : lines) {
        const int steps = std::max(std::abs(line.x1 - line.x0), std::abs(line.y1 - line.y0));
        if (steps > 4000) continue;  // far beyond the chart
        for (int k = 0; k <= steps; ++k) {
            const double t = steps == 0 ? 0 : static_cast<double>(k) / steps;
            found.insert({static_cast<int>(std::lround(line.x0 + t * (line.x1 - line.x0))),
                          static_cast<int>(std::lround(line.y0 + t * (line.y1 - line.y0))), line.pen.colour});
        }
    }
    return found;
}

}  // namespace kurvilo::test
