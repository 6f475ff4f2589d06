// Surface primitives on QPainter: pens with the five styles, solid fills, opaque text with
// fonts sized by cell height and average character width, and the clip rectangle.
#include "platform/qt/painter_surface.h"

#include <QFontMetricsF>
#include <QVector>

#include <cmath>

namespace kurvilo {

namespace {

QColor to_qcolor(Colour colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Dash patterns of the window system's one-pixel styled pens, in pen widths.
QVector<qreal> dash_pattern(PenStyle style) {
    switch (style) {
    case PenStyle::solid: return {};
    case PenStyle::dash: return {18, 6};
    case PenStyle::dot: return {3, 3};
    case PenStyle::dash_dot: return {9, 6, 3, 6};
    case PenStyle::dash_dot_dot: return {9, 3, 3, 3, 3, 3};
    }
    return {};
}

// A font face at a pixel size whose ascent plus descent comes to the wanted cell height.
QFont cell_font(const Font& font) {
    QFont qfont(QString::fromStdString(font.face));
    qfont.setWeight(font.weight >= 900 ? QFont::Black : QFont::Normal);
    const int height = std::max(font.height, 1);
    qfont.setPixelSize(height);
    const QFontMetricsF natural(qfont);
    const qreal cell = natural.ascent() + natural.descent();
    if (cell > 0) qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell))));
    // The average character width comes from stretching the face.
    const qreal average = QFontMetricsF(qfont).averageCharWidth();
    if (font.width > 0 && average > 0)
        qfont.setStretch(std::clamp(static_cast<int>(std::lround(100 * font.width / average)), 1, 4000));
    return qfont;
}

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBrush(Qt::NoBrush);
    set_pen(pen_);
}

PainterSurface::~PainterSurface() { painter_.restore(); }

void PainterSurface::set_pen(const Pen& pen) {
    pen_ = pen;
    // Flat caps leave out a line's end point, so segments join without doubled pixels.
    qpen_ = QPen(to_qcolor(pen.colour), std::max(pen.width, 1), Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
    if (pen.style != PenStyle::solid) qpen_.setDashPattern(dash_pattern(pen.style));
    painter_.setPen(qpen_);
}

void PainterSurface::draw_line(int x0, int y0, int x1, int y1) {
    if (pen_.style == PenStyle::solid) {
        painter_.drawLine(x0, y0, x1, y1);
        return;
    }
    DashState& dash = dashes_[{static_cast<int>(pen_.style), pen_.width, pen_.colour}];
    if (dash.end != QPoint(x0, y0)) dash.phase = 0;
    QPen pen = qpen_;
    pen.setDashOffset(dash.phase / qpen_.widthF());
    painter_.setPen(pen);
    painter_.drawLine(x0, y0, x1, y1);
    dash.phase += std::hypot(x1 - x0, y1 - y0);
    dash.end = QPoint(x1, y1);
}

void PainterSurface::fill_rect(const Rect& rect, Colour colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    painter_.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                      to_qcolor(colour));
}

void PainterSurface::set_text_colour(Colour colour) { text_colour_ = to_qcolor(colour); }

void PainterSurface::set_background_colour(Colour colour) { background_ = to_qcolor(colour); }

const QFont& PainterSurface::font_for(const Font& font) {
    if (!font_key_ || *font_key_ != font) {
        font_ = cell_font(font);
        font_key_ = font;
    }
    return font_;
}

void PainterSurface::draw_text(int x, int y, const std::string& text, const Font& font) {
    const QFont& qfont = font_for(font);
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetricsF metrics(qfont, painter_.device());
    painter_.save();
    painter_.translate(x, y);
    // Escapement in tenths of a degree, counter-clockwise about the anchor (900 reads upward).
    painter_.rotate(-font.escapement / 10.0);
    painter_.fillRect(QRectF(0, 0, metrics.horizontalAdvance(qtext), std::max(font.height, 1)),
                      background_);
    painter_.setFont(qfont);
    painter_.setPen(text_colour_);
    painter_.drawText(QPointF(0, metrics.ascent()), qtext);
    painter_.restore();
}

void PainterSurface::set_clip(const Rect& rect) {
    painter_.setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
}

void PainterSurface::clear_clip() { painter_.setClipping(false); }

}  // namespace kurvilo
