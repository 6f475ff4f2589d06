// The guard against small frames, the view clamp and the font description.
#include "chart/chart_layout.h"
#include "chart/view_clamp.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kurvilo::test {
namespace {

// Checks the chart at its limits: frames too small to draw in, views that point outside the
// recording and font names that are too long. The frame tests and the write-back test render
// through a ChartBench, then read what its surface recorded or what the view holds afterwards. The
// clamp and the font description are called directly. Where cases share one check they stand in a
// table, and a failure prints the case's name.
struct GuardCase {
    const char* name;
    Rect frame;
    bool log_open;
    bool drawn;
};

TEST(ChartGuard, DrawsOnlyOnFramesOfAtLeast200By100WithALog) {
    // Rect is left, top, right, bottom. The first frame meets both minimums exactly; the next two
    // each miss one of them by a single pixel.
    const GuardCase cases[] = {
        {"200 high, 100 wide", {0, 0, 100, 200}, true, true},
        {"199 high", {0, 0, 100, 199}, true, false},
        {"99 wide", {0, 0, 99, 200}, true, false},
        {"window, no log", window_frame, false, false},
    };
    for (const GuardCase& c : cases) {
        ChartBench bench({{"A"}});
        if (!c.log_open) bench.app.log.log_file.reset();
        bench.render(c.frame);
        // Lines are not asked about, since a frame at the minimum size can get a legend and no
        // line at all, as the next test shows.
        const bool drawn = !bench.surface.fills.empty() || !bench.surface.texts.empty();
        EXPECT_EQ(drawn, c.drawn) << c.name;
    }
}

TEST(ChartGuard, FrameWithoutPlotAreaGetsOnlyTheLegend) {
    // 100 wide with unit 10: W = 0. A printer unit of 40 on a 300-high frame: H < 0.
    for (const auto& [frame, unit] : {std::pair{Rect{0, 0, 100, 200}, 10},
                                      std::pair{Rect{0, 0, 2000, 300}, 40}}) {
        ChartBench bench({{"A"}, {"B"}});
        bench.render(frame, unit);
        EXPECT_EQ(bench.surface.fills.size(), 2u);
        EXPECT_TRUE(bench.surface.lines.empty());
        // One text for each of the two channels, so no grid or time label was drawn either.
        EXPECT_EQ(bench.surface.texts.size(), 2u);
    }
}

struct ClampCase {
    const char* name;
    Instant first, last;
    Instant window_start;
    double seconds_per_pixel;
    double value_range;
    int plot_width;
    Instant expected_start;
    double expected_spp;
    double expected_range;
};

TEST(ViewClamp, PullsTheViewBackInsideTheRecording) {
    // NaN compares false with every number, so a test for a scale of zero or below does not catch
    // it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With 690 columns at 100 s each the view spans 69000 s. A last row at 690000 would give the
    // start 621000; the expected 621001 puts that row 68999 s in, at 689.99 and so in column 689,
    // the last. For the 7500 s recording 7500 / 690 is 10.87, and 1.01 times that is 10.98, yet
    // the rounded-up scale 11 must stay.
    const ClampCase cases[] = {
        {"start before the first row", 1000, 1000 + 69000 * 10, 0, 50, 60, 690, 1000, 50, 60},
        {"wider than 1.01 times the recording", 0, 69000, 0, 200, 60, 690, -689, 101, 60},
        // The whole-recording scale stays; the view ends with the recording, so the first row
        // moves a few pixels right of the plot's left edge.
        {"a short recording's whole scale stays", 0, 7500, 0, 11, 60, 690, -89, 11, 60},
        {"the whole-recording fit stays", 0, 86400, 0, 126, 60, 690, -539, 126, 60},
        // In microseconds: q = 600 s div 690 = 0.869565 s; the end at the plot's last column.
        {"recording shorter than the plot", 0, 600, 5000, 10, 60, 690, Instant::from_microseconds(-5999848),
         0.87826065, 60},
        // The last row on the plot's last pixel column, left of its clipped right edge.
        {"end beyond the last row", 0, 690000, 690000, 100, 60, 690, 621001, 100, 60},
        {"zero scale", 0, 690000, 100, 0, 60, 690, 100, 1.0, 60},
        {"negative scale", 0, 690000, 100, -5, 60, 690, 100, 1.0, 60},
        {"NaN scale", 0, 690000, 100, nan, 60, 690, 100, 1.0, 60},
        {"range of a million", 0, 690000, 100, 100, 1e6f, 690, 100, 100, 1e6f},
        {"range above 1e30", 0, 690000, 100, 100, 5e31, 690, 100, 100, 1e30},
        {"range above a million is kept", 0, 690000, 100, 100, 5e7, 690, 100, 100, 5e7},
        {"range zero", 0, 690000, 100, 100, 0.0f, 690, 100, 100, 1.0f},
        {"range below zero", 0, 690000, 100, 100, -3.0f, 690, 100, 100, 1.0f},
        {"no plot width: only start and bounds", 1000, 2000, 0, 1e9, 60, 0, 1000, 1e9, 60},
        {"negative plot width", 1000, 2000, 0, -1, 60, -20, 1000, 1.0, 60},
    };
    for (const ClampCase& c : cases) {
        LogState log;
        log.first_instant = c.first;
        log.last_instant = c.last;
        ViewState view;
        view.window_start = c.window_start;
        view.seconds_per_pixel = c.seconds_per_pixel;
        view.value_range = c.value_range;
        clamp_view(view, log, c.plot_width);
        EXPECT_EQ(view.window_start, c.expected_start) << c.name;
        // The scale can come out of a division, so a few units of rounding are allowed; the start
        // must match exactly.
        EXPECT_DOUBLE_EQ(view.seconds_per_pixel, c.expected_spp) << c.name;
        EXPECT_DOUBLE_EQ(view.value_range, c.expected_range) << c.name;
    }
}

TEST(ViewClamp, RenderingWritesTheCorrectionsBack) {
    ChartBench bench({{"A"}});
    // All three fields are wrong at once, so each correction has to reach the application's own
    // view.
    bench.app.view.seconds_per_pixel = 0;
    bench.app.view.value_range = 3e31;
    bench.app.view.window_start = bench.app.log.first_instant - 500;
    bench.render();
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 1.0);
    EXPECT_EQ(bench.app.view.value_range, 1e30);
    EXPECT_EQ(bench.app.view.window_start, bench.app.log.first_instant);
}

TEST(ChartFont, CutsLongFaceNamesToThirtyOneCharacters) {
    Settings settings;
    settings.font_name = "Überbreite Schrift mit sehr langem Namen";  // 40 characters
    const Font font = chart_font(settings, 10, 9, weight_normal, 0);
    // Characters count, not bytes: the leading umlaut takes two bytes in UTF-8, so a cut after 31
    // bytes would lose the final n.
    EXPECT_EQ(font.face, "Überbreite Schrift mit sehr lan");
    // The height is 1.4 times the unit: 10 gives 14, and 40 gives 56 below.
    EXPECT_EQ(font.height, 14);
    EXPECT_EQ(font.width, 9);

    settings.font_name = "courier new";
    EXPECT_EQ(chart_font(settings, 40, 40, weight_heavy, 900).face, "courier new");
    EXPECT_EQ(chart_font(settings, 40, 40, weight_heavy, 900).height, 56);
}

}  // namespace
}  // namespace kurvilo::test
