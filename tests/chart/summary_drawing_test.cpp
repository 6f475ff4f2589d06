// The summary drawing's pixel comparison with the tests' own rasteriser, so that it runs in
// every build, with or without a display.
#include "summary_drawing.h"
#include "support/test_raster.h"

namespace kurvilo::test {
namespace {

std::vector<Colour> raster_pixels(const RecordingSurface& recorded, const Colour* colour, int width, int height) {
    TestRaster raster(width, height);
    raster.draw_all(recorded.lines, colour);
    return raster.pixels();
}

TEST(SummaryDrawing, EveryCurveCoversThePixelsOfTheDrawingRowByRow) {
    summary_drawing::compare_paths(raster_pixels, 14);
}

// A test rig's log: 1 kHz for 10 s, a sine of 4 Hz. At a millisecond a pixel and at ten, the
// curve covers the pixels of the plain drawing row by row, each row one pixel (or a tenth of
// one) right of the row before; the axis labels the ticks' milliseconds.
TEST(MillisecondViews, AOneKilohertzSineDrawsAsItsRowsAndTheAxisReadsMilliseconds) {
    std::string text = "Datum;Zeit;Sinus#" + std::string("000000FF") + "\n";
    for (int i = 0; i < 10000; ++i) {
        char row[80];
        std::snprintf(row, sizeof row, "20.10.2012;12:00:%02d.%03d;%.4f\n", i / 1000, i % 1000,
                      10 * std::sin(2 * 3.14159265358979 * i / 250));
        text += row;
    }
    AppState app;
    FakeHost host;
    open_fixture_log(app, host, text, "sine.csv");
    ASSERT_TRUE(app.log.log_file);
    const Instant first = app.log.first_instant;
    EXPECT_EQ(app.log.last_instant - first, Instant::from_microseconds(9999000));
    // The whole file fills the plot: 9.999 s over 690 pixels in microseconds, + 1.
    EXPECT_EQ(app.view.seconds_per_pixel, (9999000 / 690 + 1) / 1e6);

    const Rect frame{0, 20, 790, 430};
    const struct {
        double seconds_per_pixel;
        std::vector<std::string> first_labels;
    } views[] = {
        {0.001, {"00:02.52", "00:02.54", "00:02.56"}},
        {0.01, {"00:02.6", "00:02.8", "00:03.0"}},
    };
    for (const auto& v : views) {
        app.view.window_start = first + Instant::from_microseconds(2500000);
        app.view.seconds_per_pixel = v.seconds_per_pixel;
        const ViewState view = app.view;
        const summary_drawing::Drawing by_rows = summary_drawing::draw(app, host, frame, false);
        app.view = view;
        const summary_drawing::Drawing by_summaries = summary_drawing::draw(app, host, frame, true);
        EXPECT_EQ(app.view.window_start, view.window_start) << v.seconds_per_pixel;
        const Colour red = 0x000000FF;
        EXPECT_EQ(raster_pixels(by_summaries.surface, &red, 800, 430), raster_pixels(by_rows.surface, &red, 800, 430))
            << v.seconds_per_pixel;
        const std::vector<RecordedLine> lines = by_rows.surface.lines_in(0x000000FF);
        ASSERT_FALSE(lines.empty());
        // The rows 1 ms apart: from the window's start on, each row's column is its
        // milliseconds into the window divided by the scale.
        if (v.seconds_per_pixel == 0.001) {
            for (std::size_t k = 1; k < 50 && k < lines.size(); ++k) EXPECT_EQ(lines[k].x1 - lines[k].x0, 1);
        }
        std::vector<std::string> labels;
        for (const RecordedText& t : by_rows.surface.texts)
            if (t.font.escapement == 900 && t.text.starts_with("00:0")) labels.push_back(t.text);
        ASSERT_GE(labels.size(), 3u) << v.seconds_per_pixel;
        EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), v.first_labels);
    }
}

}  // namespace
}  // namespace kurvilo::test
