// The chart on a real QImage through the painter surface: curve pixels in the channels'
// colours on their rows, one pixel wide, and a black day line at midnight's column.
#include "chart_fixture.h"
#include "platform/qt/painter_surface.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace kurvilo::test {
namespace {

QGuiApplication& offscreen_application() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "painter_surface_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return application;
}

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

}  // namespace
}  // namespace kurvilo::test
