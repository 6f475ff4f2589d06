// One painter over an image, a PDF writer or an SVG generator, each the size of the client area.
// The Windows build has no Qt SVG (platform/image_format.h): there is no SVG generator.
#include "platform/qt/chart_image.h"

#include "platform/files.h"
#include "platform/qt/painter_surface.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#ifndef _WIN32
#include <QSvgGenerator>
#endif

namespace kurvilo {

namespace {

// The part common to the three formats. The painter must already be active on its target, and the
// caller ends it; the surface lives only for this call.
void paint_chart(QPainter& painter, int width, int height, const QColor& background, const ChartDrawing& draw) {
    // A new QImage has undefined pixels, and a PDF or SVG page starts out empty, so the whole area
    // is filled before the chart is drawn.
    painter.fillRect(QRect(0, 0, width, height), background);
    PainterSurface surface(painter, width, height);
    draw(surface);
}

// Each format is drawn into memory first; only the safe writer touches the file.
bool write_png(QBuffer& out, int width, int height, const QColor& background, const ChartDrawing& draw) {
    QImage image(width, height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paint_chart(painter, width, height, background, draw);
    }
    return image.save(&out, "PNG");
}

bool write_pdf(QBuffer& out, int width, int height, const QColor& background, const ChartDrawing& draw) {
    QPdfWriter writer(&out);
    // One point per pixel: the page has the client's size and proportions.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator("Kurvilo");
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    paint_chart(painter, width, height, background, draw);
    return painter.end();
}

#ifndef _WIN32
bool write_svg(QBuffer& out, int width, int height, const QColor& background, const ChartDrawing& draw) {
    QSvgGenerator generator;
    generator.setOutputDevice(&out);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    // 96 dots an inch: the drawing's pixels are a browser's CSS pixels.
    generator.setResolution(96);
    generator.setTitle("Kurvilo");
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    paint_chart(painter, width, height, background, draw);
    return painter.end();
}
#endif

bool draw_image(QBuffer& out, ImageFormat format, int width, int height, const QColor& background,
                const ChartDrawing& draw) {
    switch (format) {
    case ImageFormat::png: return write_png(out, width, height, background, draw);
    case ImageFormat::pdf: return write_pdf(out, width, height, background, draw);
    case ImageFormat::svg:
#ifdef _WIN32
        return false;
#else
        return write_svg(out, width, height, background, draw);
#endif
    }
    return false;
}

}  // namespace

WriteResult write_chart_image(const std::string& path, ImageFormat format, int width, int height,
                              const QColor& background, const ChartDrawing& draw) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    if (!draw_image(out, format, width, height, background, draw)) return {};
    out.close();
    return write_export_bytes(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kurvilo
