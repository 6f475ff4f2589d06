// The chart on a real QImage through the painter surface: curve pixels in the channels'
// colours on their rows, one pixel wide, and a black day line at midnight's column.
#include "chart_fixture.h"
#include "far_out_cells.h"
#include "offscreen_application.h"
#include "platform/qt/painter_surface.h"

#include <QImage>

#include <gtest/gtest.h>

#include <random>

namespace kurvilo::test {
namespace {

constexpr QRgb red = qRgb(255, 0, 0);
constexpr QRgb blue = qRgb(0, 0, 255);
constexpr QRgb black = qRgb(0, 0, 0);

// A and B every ten minutes from 20.10.2012 20:00 to 22.10.2012 00:00, at the constant values
// 30 and 12: on the window frame with a range of 60 they lie on pixel rows 270 and 420.
std::string constant_log() {
    std::string log = "Datum;Zeit;A#000000FF;B#00FF0000\n";
    for (int minutes = 20 * 60; minutes <= 48 * 60; minutes += 10) {
        char row[64];
        std::snprintf(row, sizeof row, "%02d.10.2012;%02d:%02d:00;30;12\n", 20 + minutes / 1440,
                      minutes / 60 % 24, minutes % 60);
        log += row;
    }
    return log;
}

TEST(PainterSurface, CurvesAndDayLineLandOnTheExpectedPixels) {
    offscreen_application();
    AppState app;
    FakeHost host;
    open_fixture_log(app, host, constant_log());
    ASSERT_TRUE(app.log.log_file);
    app.view.seconds_per_pixel = 100;
    app.view.value_range = 60;
    app.view.value_offset = 0;
    app.view.window_start = local_instant(2012, 10, 20, 20, 30);

    QImage image(800, 690, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterSurface surface(painter, image.width(), image.height());
        render_chart(app, host, surface, window_frame, 10);
    }

    for (int x = 110; x < 780; x += 7) {
        if (x == 226) continue;
        EXPECT_EQ(image.pixel(x, 270), red) << x;
        EXPECT_NE(image.pixel(x, 269), red) << x;
        EXPECT_NE(image.pixel(x, 271), red) << x;
        EXPECT_EQ(image.pixel(x, 420), blue) << x;
    }
    // Midnight lies three and a half hours after the start: 100 + 12600 / 100.
    for (int y = 30; y < 515; ++y) {
        if (y == 270 || y == 420) continue;
        EXPECT_EQ(image.pixel(226, y), black) << y;
    }
    EXPECT_NE(image.pixel(225, 100), black);
    EXPECT_NE(image.pixel(227, 100), black);
    // The segment from the anchor row at 20:20 (x 94) is clipped at the plot's left edge.
    EXPECT_EQ(image.pixel(100, 270), red);
    for (int x = 94; x < 100; ++x) EXPECT_EQ(image.pixel(x, 270), qRgb(255, 255, 255)) << x;
}

// The lines of a curve with thousands of rows per pixel column are gathered, the vertical
// runs of a column joined and the steps their columns cover left out; the pixels must be
// exactly those of every line drawn alone, inside a clip as well.
TEST(PainterSurface, GatheredLinesCoverExactlyThePixelsOfSingleLines) {
    offscreen_application();
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        QImage gathered(120, 120, QImage::Format_RGB32);
        QImage single(120, 120, QImage::Format_RGB32);
        gathered.fill(Qt::white);
        single.fill(Qt::white);
        QPainter direct(&single);
        direct.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::SquareCap));
        // Every other round inside a clip that cuts through the curve.
        const bool clipped = round % 2 == 1;
        if (clipped) direct.setClipRect(QRect(20, 30, 70, 50));
        {
            QPainter painter(&gathered);
            PainterSurface surface(painter, 120, 120);
            if (clipped) surface.set_clip({20, 30, 90, 80});
            surface.set_pen({PenStyle::solid, 1, 0x0000FF});
            int x = 10;
            int y = 60;
            for (int step = 0; step < 60; ++step) {
                // Mostly vertical moves within a column, now and then a step to the right, and
                // sometimes a break in the curve, to the next column or within this one.
                const int kind = static_cast<int>(random() % 10);
                int nx = x;
                int ny = y + static_cast<int>(random() % 41) - 20;
                if (kind == 0) nx = x + static_cast<int>(random() % 3);
                ny = std::clamp(ny, 5, 115);
                if (kind == 1) {
                    x = std::min(x + 2, 110);
                    continue;
                }
                if (kind == 2) {
                    y = std::clamp(y + static_cast<int>(random() % 81) - 40, 5, 115);
                    continue;
                }
                if (nx == x && ny == y) continue;
                surface.draw_line(x, y, nx, ny);
                direct.drawLine(x, y, nx, ny);
                x = std::min(nx, 110);
                y = ny;
            }
        }
        direct.end();
        for (int py = 0; py < 120; ++py)
            for (int px = 0; px < 120; ++px)
                ASSERT_EQ(gathered.pixel(px, py), single.pixel(px, py))
                    << "round " << round << " at " << px << "," << py;
    }
}

// The chart of a log with one far-out cell, drawn by the painter: every pixel of the curve lies
// within one pixel of the true segments' pixels in the plot, and every one of those within one
// pixel of the curve's.
TEST(PainterSurface, FarOutCellsDrawTheTrueSegmentsInsideThePlot) {
    offscreen_application();
    for (const FarOutCase& c : far_out_cases()) {
        AppState app;
        FakeHost host;
        open_fixture_log(app, host, far_out_log(c));
        ASSERT_TRUE(app.log.log_file);
        app.view.seconds_per_pixel = 1;
        app.view.value_range = 60;
        app.view.value_offset = 0;
        app.view.window_start = app.log.first_instant;
        QImage drawn(800, 690, QImage::Format_RGB32);
        QImage wanted(800, 690, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        wanted.fill(Qt::white);
        {
            QPainter painter(&drawn);
            PainterSurface surface(painter, drawn.width(), drawn.height());
            render_chart(app, host, surface, window_frame, 10);
        }
        {
            QPainter painter(&wanted);
            painter.setClipRect(QRect(100, 20, 690, 502));
            painter.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::SquareCap));
            for (const auto& [x0, y0, x1, y1] : c.visible) painter.drawLine(x0, y0, x1, y1);
        }
        // Whether image has a red pixel within one pixel of (x, y).
        const auto red_near = [](const QImage& image, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (image.pixel(x + dx, y + dy) == red) return true;
            return false;
        };
        int strays = 0;
        int missing = 0;
        for (int y = 20; y < 522; ++y) {
            for (int x = 100; x < 790; ++x) {
                strays += drawn.pixel(x, y) == red && !red_near(wanted, x, y);
                missing += wanted.pixel(x, y) == red && !red_near(drawn, x, y);
            }
        }
        EXPECT_EQ(strays, 0) << c.cell;
        EXPECT_EQ(missing, 0) << c.cell;
    }
}

// A one-pixel dashed or dotted pen leaves gaps along a line; at the highlighted channel's width
// of three the same styles draw a solid line, as the window system's wide pens do.
TEST(PainterSurface, WideStyledPensDrawSolidAndThinOnesDash) {
    offscreen_application();
    for (const PenStyle style : {PenStyle::dash, PenStyle::dot, PenStyle::dash_dot, PenStyle::dash_dot_dot}) {
        for (const int width : {1, 3}) {
            QImage image(200, 20, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PainterSurface surface(painter, image.width(), image.height());
                surface.set_pen({style, width, 0x0000FF});
                surface.draw_line(10, 10, 190, 10);
            }
            int gaps = 0;
            for (int x = 10; x <= 190; ++x) gaps += image.pixel(x, 10) == qRgb(255, 255, 255);
            if (width == 1)
                EXPECT_GT(gaps, 20) << "style " << static_cast<int>(style);
            else
                EXPECT_EQ(gaps, 0) << "style " << static_cast<int>(style);
        }
    }
}

}  // namespace
}  // namespace kurvilo::test
