// Painted in code rather than shipped as an image: 80 × 16 pixels, swatches of 10 × 8 in the
// sixteen colours of the classic palette, each framed so that white stays visible.
#include "platform/qt/colour_swatch.h"

#include <QPainter>

#include <array>

namespace kurvilo {
namespace {

constexpr int swatch_width = 10;
constexpr int swatch_height = 8;
constexpr int per_row = 8;

constexpr std::array<QRgb, 16> swatch_colours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

QPixmap colour_swatch_pixmap() {
    QPixmap pixmap(swatch_width * per_row, swatch_height * 2);
    pixmap.fill(Qt::black);
    QPainter painter(&pixmap);
    for (std::size_t i = 0; i < swatch_colours.size(); ++i) {
        const int x = static_cast<int>(i % per_row) * swatch_width;
        const int y = static_cast<int>(i / per_row) * swatch_height;
        painter.fillRect(x + 1, y + 1, swatch_width - 2, swatch_height - 2, QColor::fromRgb(swatch_colours[i]));
    }
    return pixmap;
}

}  // namespace kurvilo
