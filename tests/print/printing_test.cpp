// Printing: the page margins from the printer's resolution and width, the temporary time scale
// with its floor, and the one page drawn through the host's print dialog.
#include "shell/printing.h"

#include "chart/render_chart.h"
#include "print_fixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace kurvilo::test {
namespace {

// A 600 dpi printer's landscape page: 6600 pixels and 279 millimetres across.
constexpr PrinterPage page_600_dpi{6600, 279, 4800};

TEST(PrintFrame, MarginsOfOneCentimetreAndTwoAtTheTop) {
    struct Case {
        PrinterPage page;
        int m;
        Rect frame;
    };
    const Case cases[] = {
        {page_600_dpi, 236, {236, 472, 6364, 4564}},
        {{3300, 279, 2400}, 118, {118, 236, 3182, 2282}},  // 300 dpi
        {{6851, 290, 4792}, 236, {236, 472, 6615, 4556}},  // A4 less Qt's PDF margins
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pixels_per_cm(c.page), c.m) << c.page.width_px;
        EXPECT_EQ(print_frame(c.page), c.frame) << c.page.width_px;
    }
}

TEST(PrintScale, WindowSpanSpreadOverThePageWithItsFloor) {
    const Rect frame = print_frame(page_600_dpi);  // 6128 pixels across
    struct Case {
        double window_scale;
        int window_width;
        double print_scale;
    };
    const Case cases[] = {
        {360.0, 800, 740.0 * 360.0 / 6068.0},  // about 43.9 seconds per printer pixel
        {1.0, 6128, 1.0},                      // a window as wide as the page
        {8.0e-5, 800, 1.0},                    // 9.76e-6 falls below the floor
        {8.3e-5, 800, 740.0 * 8.3e-5 / 6068.0},  // 1.012e-5 stays
        {360.0, 50, 1.0},                      // a window narrower than 60 pixels
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(print_seconds_per_pixel(c.window_scale, c.window_width, frame), c.print_scale)
            << c.window_scale << " at " << c.window_width;
    }
    EXPECT_NEAR(print_seconds_per_pixel(360.0, 800, frame), 43.9, 0.01);
    // A page too narrow for the axis gives no finite scale.
    EXPECT_EQ(print_seconds_per_pixel(360.0, 800, Rect{0, 0, 60, 100}), 1.0);
}

// Channels T1 and P1 over one day, a row every ten minutes.
std::string day_log() {
    std::string text = "Datum;Zeit;T1#000000FF#1#degC;P1#00FF0000#1#bar\n";
    for (int minutes = 0; minutes < 24 * 60; minutes += 10) {
        char row[64];
        std::snprintf(row, sizeof row, "12.01.2026;%02d:%02d:00;%d,5;%d\n", minutes / 60, minutes % 60,
                      20 + minutes % 7, 990 + minutes % 11);
        text += row;
    }
    return text;
}

using Primitives = std::vector<std::tuple<int, int, int, int, std::string>>;

Primitives primitives_of(const RecordingSurface& surface) {
    Primitives all;
    for (const RecordedText& text : surface.texts) all.emplace_back(text.x, text.y, text.font.height, 0, text.text);
    for (const RecordedLine& line : surface.lines) all.emplace_back(line.x0, line.y0, line.x1, line.y1, "line");
    return all;
}

class PrintChart : public ::testing::Test {
protected:
    void SetUp() override {
        open_log_text(app, host, folder, day_log());
        // A minute per window pixel: the page shows less than the whole day, so the renderer
        // keeps the print scale instead of clamping it to the recording.
        app.view.seconds_per_pixel = 60.0;
        host.width = 800;
        host.printer_page = page_600_dpi;
    }
    ScratchDir folder;
    AppState app;
    FakeHost host;
};

TEST_F(PrintChart, DrawsThePageAtThePrintScaleAndRestoresTheWindowScale) {
    app.view.window_start = local(2026, 1, 11, 0, 0);  // before the recording: the renderer clamps it
    print_chart(app, host);

    EXPECT_EQ(host.print_dialogs, 1);
    EXPECT_EQ(host.printed_document, "Diagramm");
    ASSERT_NE(host.printed, nullptr);
    EXPECT_EQ(app.view.seconds_per_pixel, 60.0);
    EXPECT_EQ(app.view.window_start, local(2026, 1, 12, 0, 0));  // the clamp stays

    // The same chart as the renderer draws with the page's frame, text unit 40 and the print scale.
    AppState expected_app;
    FakeHost expected_host;
    open_log_text(expected_app, expected_host, folder, day_log(), "same.csv");
    expected_app.view.window_start = app.view.window_start;
    expected_app.view.seconds_per_pixel = 740.0 * 60.0 / 6068.0;
    RecordingSurface expected(page_600_dpi.width_px, page_600_dpi.height_px);
    render_chart(expected_app, expected_host, expected, Rect{236, 472, 6364, 4564}, 40);
    EXPECT_EQ(primitives_of(*host.printed), primitives_of(expected));

    // Labels sized by the printer's text unit: the legend's names in 56-pixel fonts.
    ASSERT_FALSE(host.printed->texts.empty());
    EXPECT_NE(host.printed->text_at(236, 4564 - 220), nullptr);
    EXPECT_EQ(host.printed->text_at(236, 4564 - 220)->text, " T1 ");
    EXPECT_EQ(host.printed->text_at(236, 4564 - 220)->font.height, 56);
}

TEST_F(PrintChart, CancelledDialogPrintsNothingAndChangesNothing) {
    host.printer_page.reset();
    const Instant start = app.view.window_start;
    print_chart(app, host);
    EXPECT_EQ(host.print_dialogs, 1);
    EXPECT_EQ(host.printed, nullptr);
    EXPECT_EQ(app.view.seconds_per_pixel, 60.0);
    EXPECT_EQ(app.view.window_start, start);
}

TEST(PrintChartWithoutLog, PrintsAnEmptyPage) {
    AppState app;
    FakeHost host;
    host.printer_page = page_600_dpi;
    print_chart(app, host);
    ASSERT_NE(host.printed, nullptr);
    EXPECT_TRUE(host.printed->texts.empty());
    EXPECT_TRUE(host.printed->lines.empty());
    EXPECT_TRUE(host.printed->fills.empty());
    EXPECT_EQ(app.view.seconds_per_pixel, 360.0);
}

}  // namespace
}  // namespace kurvilo::test
