// svg_png SVG SIZE PNG: renders the icon at one square size for the hicolor icon theme.
// Build-time tool; it draws no text, so it needs neither an application object nor a display.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: svg_png SVG SIZE PNG\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
    if (!svg.isValid() || size <= 0) {
        std::fprintf(stderr, "svg_png: cannot render %s at size %s\n", argv[1], argv[2]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "svg_png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
