// The summary drawing's pixel comparison through the window's painter, whose own shortcuts
// (vertical lines filled in straight, covered steps left out, pens gathered) the tests'
// rasteriser does not have: fewer views than with that one.
#include "offscreen_application.h"
#include "platform/qt/painter_surface.h"
#include "summary_drawing.h"

#include <QImage>
#include <QPainter>

namespace kurvilo::test {
namespace {

std::vector<Colour> painter_pixels(const RecordingSurface& recorded, const Colour* colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterSurface surface(painter, width, height);
        for (const RecordedLine& line : recorded.lines) {
            if (colour && line.pen.colour != *colour) continue;
            if (line.clip) surface.set_clip(*line.clip);
            surface.set_pen(line.pen);
            surface.draw_line(line.x0, line.y0, line.x1, line.y1);
        }
    }
    std::vector<Colour> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

TEST(SummaryDrawing, EveryCurveCoversThePainterPixelsOfTheDrawingRowByRow) {
    offscreen_application();
    summary_drawing::compare_paths(painter_pixels, 4);
}

}  // namespace
}  // namespace kurvilo::test
