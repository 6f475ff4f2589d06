// Surface primitives on QPainter: pens with the five styles, solid fills, opaque text with
// fonts sized by cell height and average character width, and the clip rectangle.
#include "platform/qt/painter_surface.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QVector>

#include <algorithm>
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

// A font face at a pixel size whose ascent plus descent comes to the wanted cell height, and
// the horizontal stretch that gives it the wanted average character width.
PainterSurface::CellFont cell_font(const Font& font) {
    QFont qfont(QString::fromStdString(font.face));
    qfont.setWeight(font.weight >= 900 ? QFont::Black : QFont::Normal);
    const int height = std::max(font.height, 1);
    qfont.setPixelSize(height);
    const QFontMetricsF natural(qfont);
    const qreal cell = natural.ascent() + natural.descent();
    if (cell > 0) qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell))));
    const qreal average = QFontMetricsF(qfont).averageCharWidth();
    const qreal stretch = font.width > 0 && average > 0 ? std::clamp(font.width / average, 0.01, 40.0) : 1.0;
    QFont stretched = qfont;
    stretched.setStretch(static_cast<int>(std::lround(100 * stretch)));
    return {qfont, stretch, stretched};
}

// The image a painter draws into, when its pixels are 32-bit colours at one pixel a point:
// vertical one-pixel lines can then be filled in straight.
QImage* image_of_pixels(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
    QImage* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                       format == QImage::Format_ARGB32_Premultiplied;
    return rgb32 && image->devicePixelRatio() == 1.0 ? image : nullptr;
}

// The window system's styled pens dash only at a width of one pixel; wider ones (the
// highlighted channel's) draw solid.
bool draws_dashed(const Pen& pen) { return pen.style != PenStyle::solid && pen.width <= 1; }

// Lines gathered at most before they are drawn: bounded memory however many rows a view holds.
constexpr std::size_t max_gathered = 1 << 16;

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height),
      raster_(painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::Raster),
      image_(image_of_pixels(painter)), foreign_clip_(painter.hasClipping()) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    painter_.setBrush(Qt::NoBrush);
    set_pen(Pen());
}

PainterSurface::~PainterSurface() {
    draw_gathered_lines();
    painter_.restore();
}

void PainterSurface::set_pen(const Pen& pen) {
    if (pens_.size() > current_pen_ && pens_[current_pen_].pen == pen) return;
    draw_gathered_lines();
    for (current_pen_ = 0; current_pen_ < pens_.size(); ++current_pen_)
        if (pens_[current_pen_].pen == pen) return;
    QPen qpen(to_qcolor(pen.colour), std::max(pen.width, 1));
    if (!draws_dashed(pen)) {
        // Square caps draw both end points of every line, whichever way it runs.
        qpen.setCapStyle(Qt::SquareCap);
    } else {
        qpen.setCapStyle(Qt::FlatCap);
        qpen.setDashPattern(dash_pattern(pen.style));
    }
    qpen.setJoinStyle(Qt::BevelJoin);
    pens_.push_back({pen, qpen, {}, {}});
}

void PainterSurface::draw_line(int x0, int y0, int x1, int y1) {
    const PixelLine line{{x0, y0}, {x1, y1}};
    draw_lines({&line, 1});
}

void PainterSurface::draw_lines(std::span<const PixelLine> lines) {
    PenLines& pen = pens_[current_pen_];
    const bool dashed = draws_dashed(pen.pen);
    for (const PixelLine& line : lines) {
        if (!dashed) {
            const std::size_t before = pen.solid.lines().size();
            pen.solid.add_line(line.from, line.to);
            gathered_ += pen.solid.lines().size() - before;
        } else {
            const std::size_t before = pen.styled.point_count();
            pen.styled.add_line(line.from, line.to);
            gathered_ += pen.styled.point_count() - before;
        }
        if (gathered_ > max_gathered) draw_gathered_lines();
    }
}

void PainterSurface::draw_gathered_lines() {
    if (gathered_ == 0) return;
    for (PenLines& pen : pens_) {
        if (!pen.solid.lines().empty()) {
            painter_.setPen(pen.qpen);
            qlines_.clear();
            const bool thin = raster_ && pen.pen.width <= 1;
            if (thin) note_column_spans(pen.solid.lines());
            QImage* const pixels = thin ? pixels_for_lines() : nullptr;
            const QRgb colour = pen.qpen.color().rgb();
            for (const PixelLine& line : pen.solid.lines()) {
                if (pixels != nullptr && line.from.x == line.to.x) {
                    fill_column(*pixels, line, colour);
                } else if (!thin || !covered_step(line)) {
                    qlines_.emplace_back(line.from.x, line.from.y, line.to.x, line.to.y);
                }
            }
            painter_.drawLines(qlines_.data(), static_cast<int>(qlines_.size()));
            pen.solid.clear();
        }
        if (pen.styled.point_count() != 0) {
            painter_.setPen(pen.qpen);
            pen.styled.flush([&](const PixelPoint* points, std::size_t count) {
                polyline_.clear();
                for (std::size_t i = 0; i < count; ++i) polyline_.emplace_back(points[i].x, points[i].y);
                painter_.drawPolyline(polyline_.data(), static_cast<int>(count));
            });
        }
    }
    gathered_ = 0;
}

void PainterSurface::note_column_spans(const std::vector<PixelLine>& lines) {
    column_spans_.assign(static_cast<std::size_t>(std::max(width_, 0)), ColumnSpan{});
    for (const PixelLine& line : lines) {
        if (line.from.x != line.to.x || line.from.x < 0 || line.from.x >= width_) continue;
        ColumnSpan& span = column_spans_[static_cast<std::size_t>(line.from.x)];
        const int low = std::min(line.from.y, line.to.y);
        const int high = std::max(line.from.y, line.to.y);
        // Only one stretch of rows is kept a column: a second one that does not touch it is
        // left aside, which only leaves more steps drawn.
        if (span.low > span.high) {
            span = {low, high};
        } else if (low <= span.high + 1 && high >= span.low - 1) {
            span = {std::min(span.low, low), std::max(span.high, high)};
        }
    }
}

bool PainterSurface::covered_step(const PixelLine& line) const {
    if (std::abs(line.to.x - line.from.x) != 1) return false;
    const int low = std::min(line.from.y, line.to.y);
    const int high = std::max(line.from.y, line.to.y);
    for (const int x : {line.from.x, line.to.x}) {
        if (x < 0 || x >= width_) return false;
        const ColumnSpan& span = column_spans_[static_cast<std::size_t>(x)];
        if (low < span.low || high > span.high) return false;
    }
    return true;
}

QImage* PainterSurface::pixels_for_lines() const {
    if (image_ == nullptr || foreign_clip_ || !image_->isDetached() || !painter_.transform().isIdentity() ||
        painter_.compositionMode() != QPainter::CompositionMode_SourceOver || painter_.opacity() != 1.0)
        return nullptr;
    return image_;
}

void PainterSurface::fill_column(QImage& pixels, const PixelLine& line, QRgb colour) const {
    Rect area{0, 0, std::min(width_, pixels.width()), std::min(height_, pixels.height())};
    if (clip_) {
        area = {std::max(area.left, clip_->left), std::max(area.top, clip_->top),
                std::min(area.right, clip_->right), std::min(area.bottom, clip_->bottom)};
    }
    const int x = line.from.x;
    if (x < area.left || x >= area.right) return;
    const int top = std::max(std::min(line.from.y, line.to.y), area.top);
    const int bottom = std::min(std::max(line.from.y, line.to.y), area.bottom - 1);
    if (top > bottom) return;
    const qsizetype stride = pixels.bytesPerLine();
    uchar* at = pixels.bits() + top * stride + x * static_cast<qsizetype>(sizeof(QRgb));
    for (int y = top; y <= bottom; ++y, at += stride) *reinterpret_cast<QRgb*>(at) = colour;
}

void PainterSurface::fill_rect(const Rect& rect, Colour colour) {
    draw_gathered_lines();
    if (rect.right <= rect.left || rect.bottom <= rect.top) return;
    painter_.fillRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
                      to_qcolor(colour));
}

void PainterSurface::set_text_colour(Colour colour) { text_colour_ = to_qcolor(colour); }

void PainterSurface::set_background_colour(Colour colour) { background_ = to_qcolor(colour); }

const PainterSurface::CellFont& PainterSurface::font_for(const Font& font) {
    for (const auto& [key, made] : fonts_)
        if (key == font) return made;
    fonts_.emplace_back(font, cell_font(font));
    return fonts_.back().second;
}

void PainterSurface::draw_text(int x, int y, const std::string& text, const Font& font) {
    draw_gathered_lines();
    const CellFont& cell = font_for(font);
    // SVG knows no stretched faces: there the stretch becomes a scaling of the text.
    const QPaintEngine* engine = painter_.paintEngine();
    const bool scale_text = engine != nullptr && engine->type() == QPaintEngine::SVG;
    const QFont& qfont = scale_text ? cell.font : cell.stretched;
    const QString qtext = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetricsF metrics(qfont, painter_.device());
    painter_.save();
    painter_.translate(x, y);
    // Escapement in tenths of a degree, counter-clockwise about the anchor (900 reads upward).
    painter_.rotate(-font.escapement / 10.0);
    if (scale_text) painter_.scale(cell.stretch, 1);
    painter_.fillRect(QRectF(0, 0, metrics.horizontalAdvance(qtext), std::max(font.height, 1)),
                      background_);
    painter_.setFont(qfont);
    painter_.setPen(text_colour_);
    painter_.drawText(QPointF(0, metrics.ascent()), qtext);
    painter_.restore();
}

void PainterSurface::set_clip(const Rect& rect) {
    draw_gathered_lines();
    painter_.setClipRect(QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top));
    clip_ = rect;
    foreign_clip_ = false;
}

void PainterSurface::clear_clip() {
    draw_gathered_lines();
    painter_.setClipping(false);
    clip_.reset();
    foreign_clip_ = false;
}

}  // namespace kurvilo
