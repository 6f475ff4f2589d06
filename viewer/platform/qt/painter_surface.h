// The Surface on a QPainter: a window's backing image, a QImage, a printer page, a PDF or an
// SVG file. Lines are drawn without antialiasing so that one-pixel curves stay one pixel.
// A pen's lines are gathered and drawn before another pen or anything else is drawn, so that
// each line lies above the ones drawn before it. On a raster device, a one-pixel step from
// one column to the next whose rows both columns' vertical lines of the same pen cover is left
// out: whichever of the two columns a row's pixel falls in, it is drawn already. Into an image
// of 32-bit pixels, vertical one-pixel lines are filled in straight: every pixel from one end
// to the other, as Qt draws them, at a fraction of the cost.
#pragma once

#include "platform/line_batch.h"
#include "platform/surface.h"

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <optional>
#include <utility>
#include <vector>

namespace kurvilo {

class PainterSurface : public Surface {
public:
    // The painter must be active on its device; the surface leaves its state as it found it.
    PainterSurface(QPainter& painter, int width, int height);
    ~PainterSurface() override;
    PainterSurface(const PainterSurface&) = delete;
    PainterSurface& operator=(const PainterSurface&) = delete;

    // A chart font as Qt holds it: the face at its cell height, the horizontal stretch to its
    // average character width, and the face stretched so.
    struct CellFont {
        QFont font;
        qreal stretch = 1;
        QFont stretched;
    };

    int device_width() const override { return width_; }
    int device_height() const override { return height_; }
    void set_pen(const Pen& pen) override;
    void draw_line(int x0, int y0, int x1, int y1) override;
    void draw_lines(std::span<const PixelLine> lines) override;
    void fill_rect(const Rect& rect, Colour colour) override;
    void set_text_colour(Colour colour) override;
    void set_background_colour(Colour colour) override;
    void draw_text(int x, int y, const std::string& text, const Font& font) override;
    void set_clip(const Rect& rect) override;
    void clear_clip() override;

private:
    struct PenLines {
        Pen pen;
        QPen qpen;
        LineBatch solid;        // for the solid style and every wider pen
        PolylineBatch styled;   // for the other four at one pixel
    };

    // The rows a column's vertical lines of one pen cover (none: low above high).
    struct ColumnSpan {
        int low = 0;
        int high = -1;
    };

    void draw_gathered_lines();
    // Notes, column by column, a stretch of rows the vertical ones among lines cover.
    void note_column_spans(const std::vector<PixelLine>& lines);
    // A step of one column whose rows the noted stretches of both its columns cover.
    bool covered_step(const PixelLine& line) const;
    // The image to fill vertical lines into now: none while the painter transforms, blends or
    // clips in a way the surface did not set, or while the image shares its pixels.
    QImage* pixels_for_lines() const;
    // The vertical line's pixels inside the surface and its clip, in colour.
    void fill_column(QImage& pixels, const PixelLine& line, QRgb colour) const;
    const CellFont& font_for(const Font& font);

    QPainter& painter_;
    int width_;
    int height_;
    bool raster_;  // drawn into pixels, where a line over drawn pixels adds nothing
    QImage* image_;        // the painter's image, when its pixels can be written straight
    bool foreign_clip_;    // a clip the painter had before the surface set one
    std::optional<Rect> clip_;  // the surface's own clip
    std::vector<PenLines> pens_;
    std::size_t current_pen_ = 0;
    std::size_t gathered_ = 0;  // lines and points waiting to be drawn
    std::vector<QLine> qlines_;
    std::vector<QPoint> polyline_;
    std::vector<ColumnSpan> column_spans_;
    QColor text_colour_{Qt::black};
    QColor background_{Qt::white};
    // The fonts made so far: a chart takes turns with a handful of them.
    std::vector<std::pair<Font, CellFont>> fonts_;
};

}  // namespace kurvilo
