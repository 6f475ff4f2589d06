// What the chart renderer draws on: a window image, a printer page, a PDF or SVG file, or a
// recording for tests. Device pixels, y growing downward; colours are 0x00BBGGRR.
#pragma once

#include "base/colour.h"
#include "base/rect.h"
#include "platform/line_batch.h"

#include <span>
#include <string>

namespace kurvilo {

// The five pen styles of a channel's line_style.
enum class PenStyle { solid = 0, dash = 1, dot = 2, dash_dot = 3, dash_dot_dot = 4 };

struct Pen {
    PenStyle style = PenStyle::solid;
    int width = 1;
    Colour colour = 0;

    friend bool operator==(const Pen&, const Pen&) = default;
};

// A font made for one text. height is the character cell height, width the average character
// width, both in pixels; escapement 900 turns the text 90 degrees counter-clockwise.
struct Font {
    std::string face;
    int height = 0;
    int width = 0;
    int weight = 400;  // 400 normal, 900 heavy
    int escapement = 0;

    friend bool operator==(const Font&, const Font&) = default;
};

class Surface {
public:
    virtual ~Surface() = default;

    virtual int device_width() const = 0;
    virtual int device_height() const = 0;

    // The pen of every following line.
    virtual void set_pen(const Pen& pen) = 0;
    // A line from (x0, y0) to (x1, y1), both end points drawn.
    virtual void draw_line(int x0, int y0, int x1, int y1) = 0;
    // Lines one after another, each as draw_line draws it.
    virtual void draw_lines(std::span<const PixelLine> lines) {
        for (const PixelLine& line : lines) draw_line(line.from.x, line.from.y, line.to.x, line.to.y);
    }
    // Fills the rectangle with a solid brush of the colour.
    virtual void fill_rect(const Rect& rect, Colour colour) = 0;

    virtual void set_text_colour(Colour colour) = 0;
    virtual void set_background_colour(Colour colour) = 0;
    // Draws text opaque (its cell filled with the background colour) with its top-left corner
    // at (x, y); for turned text the corner that is top-left before turning, so the text
    // extends up and to the right of it.
    virtual void draw_text(int x, int y, const std::string& text, const Font& font) = 0;

    // Confines all drawing to the rectangle until clear_clip.
    virtual void set_clip(const Rect& rect) = 0;
    virtual void clear_clip() = 0;
};

}  // namespace kurvilo
