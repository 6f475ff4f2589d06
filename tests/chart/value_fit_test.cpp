// The fit that holds the data: the whole-file fit of counters, small ranges, negative values,
// channel offsets, pair mode and hidden channels, "g&anze Datei" after zooming, the rule's
// own steps, and the strips per unit in the drawing.
#include "chart/legend.h"
#include "chart/strips.h"
#include "chart/value_grid.h"
#include "chart/value_fit.h"
#include "chart/window_plot.h"
#include "chart_fixture.h"
#include "settings/settings_file.h"
#include "shell/log_opening.h"
#include "shell/keyboard.h"
#include "shell/shell.h"
#include "shell/view_navigation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kurvilo::test {
namespace {

// A log of rows ten minutes apart, the cells of each row given by cell(row, channel).
template <typename Cell>
std::string minute_log(const std::string& header_cells, int rows, int channels, Cell cell) {
    // Rows start on 12 January 2026 and 144 of them make a day, so row 150 reads 13.01.2026
    // 01:00:00. The month is fixed, which keeps dates valid only up to row 2879, the last one on
    // the 31st.
    std::string text = "Datum;Zeit;" + header_cells + "\n";
    char line[64];
    for (int i = 0; i < rows; ++i) {
        std::snprintf(line, sizeof line, "%02d.01.2026;%02d:%02d:00", 12 + i / 144, i / 6 % 24, i % 6 * 10);
        text += line;
        // Each cell brings its own leading separator, so channels must equal the number of cells
        // in header_cells or the rows and the header disagree in width.
        for (int c = 0; c < channels; ++c) text += ";" + cell(i, c);
        text += "\n";
    }
    return text;
}

// Ten significant digits are just enough for the slowest counter here: 15000000.01 needs all ten.
// With the six digits that a plain %g gives, it would be written as 1.5e+07 in row after row and
// the curve would be flat.
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The rows the lines of a pen's colour reach on the surface.
struct Rows {
    // The two bounds start beyond any drawn row and on the wrong sides of each other, so the first
    // matching line replaces both. While lines is 0 they mean nothing, which is why the tests
    // assert lines > 0 before they read them.
    int top = 1 << 30;
    int bottom = -(1 << 30);
    int lines = 0;
};

// Finds a channel's curve by its pen colour alone, so the channels of one log need different
// colours. Day and grid lines are left out even if they share the colour, because they would
// stretch the span. Both ends of a line are enough, as a straight line reaches its extreme rows
// there.
Rows curve_rows(const RecordingSurface& surface, Colour colour) {
    Rows rows;
    for (const RecordedLine& line : surface.lines) {
        if (line.pen.colour != colour || line.pen == day_pen || line.pen == grid_pen) continue;
        rows.top = std::min({rows.top, line.y0, line.y1});
        rows.bottom = std::max({rows.bottom, line.y0, line.y1});
        ++rows.lines;
    }
    return rows;
}

// One log to open and the pair mode to open it in; cell takes the row and then the channel, as
// minute_log calls it.
struct FitCase {
    const char* name;
    std::string header;
    int channels;
    std::function<std::string(int, int)> cell;
    int pair_mode = 0;
};

// Opens each log in an 800 by 600 window and measures the curve of colour 0x0000FF, which is the
// first channel in each case. Other channels matter only through their effect on the scale: the
// hidden one near 1e6 would press the visible curve of about 20 flat if the fit counted it.
TEST(WholeFileFit, EveryVisibleCurveLiesInsideThePlot) {
    // The inner lambda must capture from and by by value, since it is stored in the case list and
    // runs after linear has returned.
    const auto linear = [](double from, double by) {
        return [=](int i, int) { return number(from + by * i); };
    };
    const std::vector<FitCase> cases = {
        {"counter 1.5M", "Wh#000000FF#1#Wh", 1, linear(1'500'000, 1)},
        {"counter 150k", "Wh#000000FF#1#Wh", 1, linear(150'000, 1)},
        {"counter 999k", "Wh#000000FF#1#Wh", 1, linear(999'000, 2)},
        {"counter 5M", "Wh#000000FF#1#Wh", 1, linear(5'000'000, 1)},
        {"counter 1.5e7 by 3", "Wh#000000FF#1#Wh", 1, linear(15'000'000, 0.01)},
        {"room temperature", "T#000000FF#1#degC", 1, [](int i, int) { return number(21 + 0.4 * std::sin(i / 20.0)); }},
        {"negative", "T#000000FF#1#degC", 1, linear(-40, 0.015)},
        {"offset 100", "T#000000FF#1#degC#0#100", 1, linear(0, 0.03)},
        {"pair mode", "A#000000FF#1#V;B#00FF0000#1#V", 2,
         [](int i, int c) { return number(c == 0 ? 10 + i * 0.03 : 30 + i * 0.02); }, 1},
        {"hidden channel far larger", "A#000000FF#1#V;B#00FF0000#0#V", 2,
         [](int i, int c) { return number(c == 0 ? 20 + i * 0.005 : 1e6 + i); }},
    };
    for (const FitCase& c : cases) {
        AppState app;
        FakeHost host;
        host.width = 800;
        host.height = 600;
        // Set before the log is opened, because opening already makes the first fit and that fit
        // has to know the mode.
        app.view.pair_mode = c.pair_mode;
        open_fixture_log(app, host, minute_log(c.header, 300, c.channels, c.cell));
        ASSERT_TRUE(app.log.log_file) << c.name;
        const ChartLayout layout = window_layout(app, 800, 600);
        const int top = layout.plot_bottom - layout.plot_height;
        // The first pass draws the fit that opening made. The end of the body then spoils the view
        // and asks for the whole file, so the second pass draws the result of show_whole_file from
        // a view that held none of the data.
        for (const char* when : {"after opening", "after \"g&anze Datei\""}) {
            RecordingSurface surface;
            render_chart(app, host, surface, kurvilo::window_frame(800, 600), 10);
            const Rows rows = curve_rows(surface, 0x0000FF);
            ASSERT_GT(rows.lines, 0) << c.name << " " << when;
            // Rows count downward, so the curve's smallest row is held against the top edge and
            // its largest against plot_bottom; lying exactly on an edge is allowed.
            EXPECT_GE(rows.top, top) << c.name << " " << when;
            EXPECT_LE(rows.bottom, layout.plot_bottom) << c.name << " " << when;
            // The curve is not squeezed into a sliver: it spans a good part of the plot.
            EXPECT_GE(rows.bottom - rows.top, layout.plot_height / 5) << c.name << " " << when;
            // Zoomed far off, "g&anze Datei" fits again.
            app.view.value_range = 0.05;
            app.view.value_offset = -1e6;
            app.view.seconds_per_pixel = 7;
            show_whole_file(app, host, LogSeams{});
        }
    }
}

TEST(ContainingScale, KeepsTheWorkedExamplesAndHoldsWhatTheyMiss) {
    const struct {
        double minimum, maximum, range, offset;
    } kept[] = {{0, 50, 70, 0}, {20.5, 22, 2, 20}, {-4.4, 5, 20, -6}, {-3, -1, 3, -3}, {0, 99, 200, 0}};
    // Each expected scale runs from offset to offset + range and must hold both values, edges
    // included: 20.5 to 22 gets a range of 2 from 20, so the maximum lies exactly on the top edge,
    // and -4.4 to 5 gets 20 from -6, which ends at 14.
    for (const auto& c : kept) {
        const auto scale = containing_scale(c.minimum, c.maximum, 500, 10, 1);
        ASSERT_TRUE(scale);
        EXPECT_FLOAT_EQ(scale->value_range, c.range) << c.minimum << " " << c.maximum;
        EXPECT_FLOAT_EQ(scale->value_offset, c.offset) << c.minimum << " " << c.maximum;
    }
    // 500.2 and 500.25: the guess 0.06 from 500 misses them; 0.06 with its label step 0.002
    // (30 divisions on 500 px) starts at 500.2.
    const auto small = containing_scale(500.2, 500.25, 500, 10, 1);
    ASSERT_TRUE(small);
    // The bounds are checked without tolerance, since an offset rounded to slightly above 500.2
    // would cut off the minimum. Only the width of the range may differ by a rounding error.
    EXPECT_LE(small->value_offset, 500.2);
    EXPECT_GE(small->value_offset + small->value_range, 500.25);
    EXPECT_NEAR(small->value_range, 0.06, 1e-12);
    // A heat meter: 400 from 1.5e6, not from 1e6.
    const auto counter = containing_scale(1'500'000, 1'500'300, 410, 10, 1);
    ASSERT_TRUE(counter);
    // 400 from 1500000 ends at 1500400 and holds the maximum of 1500300. Starting at 1000000 would
    // take a range of at least 500300, on which the 300 units of growth cover about a quarter of a
    // pixel of the 410.
    EXPECT_EQ(counter->value_range, 400);
    EXPECT_EQ(counter->value_offset, 1'500'000);
    // The step that chooses the divisions takes any range up to 1e30; beyond it nothing holds.
    EXPECT_TRUE(containing_scale(0, 5e29, 500, 10, 1));
    // An empty result means that no scale was found, so a caller has to test it before reading the
    // range or offset.
    EXPECT_FALSE(containing_scale(0, 5e30, 500, 10, 1));
    EXPECT_GE(grid_divisions(1e30, 10, 500), 1);
}

// Three units: temperatures of 20 to 80 degC, pressure near 1013 hPa and a pump that is 0 or 1.
std::string three_unit_log() {
    // Four channels but three units: the first and the last share degC, and so share a strip. The
    // 400 rows cover a little under three days.
    return minute_log("Vorlauf#000000FF#1#degC;Luftdruck#0000FF00#1#hPa;Pumpe#00FF0000#1#;Ruecklauf#00800080#1#degC",
                      400, 4, [](int i, int c) {
                          switch (c) {
                          case 0: return number(50 + 30 * std::sin(i / 40.0));
                          case 1: return number(1013 + 4 * std::sin(i / 90.0));
                          // The pump changes every 20 rows, that is every 200 minutes, starting
                          // with 0; within the first hour it therefore never switches on.
                          case 2: return number((i / 20) % 2);
                          default: return number(35 + 10 * std::sin(i / 50.0));
                          }
                      });
}

// Builds a fresh app, host and opened log for each test, with strips already on and fitted. The
// size 800 by 600 appears in the host, in the layouts and in the drawing frame and has to agree in
// all of them, or the bands a test computes are not the ones drawn.
class Strips : public ::testing::Test {
protected:
    Strips() {
        host.width = 800;
        host.height = 600;
        open_fixture_log(app, host, three_unit_log());
        toggle_strips();
    }

    // Switches strips on, whatever the setting was before. The order matters: the old scales are
    // dropped, follow_units then makes one strip for each unit in view, and only then can
    // fit_values give these strips a scale, here from the whole recording.
    void toggle_strips() {
        app.view.axes_per_unit = 1;
        app.view.strips.clear();
        follow_units(app);
        fit_values(app, window_layout(app, 800, 600), app.log.first_instant, app.log.last_instant);
    }

    // Drawing is more than a read: it also brings the strip list into line with the visible
    // channels, so a test that hides or shows a channel calls this before it looks at
    // app.view.strips.
    RecordingSurface render() {
        RecordingSurface surface;
        render_chart(app, host, surface, kurvilo::window_frame(800, 600), 10);
        return surface;
    }

    AppState app;
    FakeHost host;
};

TEST_F(Strips, EachUnitGetsAStripItsCurvesFillWithLabelsInItsUnit) {
    // Strips stand in the order in which their units first occur among the channels, not sorted by
    // name.
    ASSERT_EQ(app.view.strips.size(), 3u);
    EXPECT_EQ(app.view.strips[0].unit, "degC");
    EXPECT_EQ(app.view.strips[1].unit, "hPa");
    EXPECT_EQ(app.view.strips[2].unit, "");
    const RecordingSurface surface = render();
    const ChartLayout layout = window_layout(app, 800, 600);
    const std::vector<StripBand> bands = strip_bands(layout, 3);
    const Colour colours[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x800080};
    // Channel 3 goes to strip 0 because it has the same unit as channel 0.
    const int strip_of[] = {0, 1, 2, 0};
    for (int c = 0; c < 4; ++c) {
        const Rows rows = curve_rows(surface, colours[c]);
        const StripBand band = bands[strip_of[c]];
        ASSERT_GT(rows.lines, 0) << c;
        EXPECT_GE(rows.top, band.top) << c;
        EXPECT_LE(rows.bottom, band.bottom) << c;
        // The fourth curve is only required to stay inside its band. It runs from 25 to 45 on a
        // strip that must also hold 20 to 80, so it cannot fill half of it.
        if (c < 3) {
            EXPECT_GE(rows.bottom - rows.top, (band.bottom - band.top) / 2) << c;
        }
    }
    // Every value label ends in its strip's unit, and each strip has labels.
    int labelled[3] = {};
    for (const RecordedText& text : surface.texts) {
        // Value labels are picked out by their place at the left edge and their font width, which
        // keeps the legend and the time axis out of the count.
        if (text.x != 0 || text.font.width != 9) continue;
        for (int s = 0; s < 3; ++s) {
            // A label is assigned to a strip by the row 6 pixels below its y, and one that falls
            // in no band is passed over.
            if (text.y + 6 < bands[s].top || text.y + 6 > bands[s].bottom) continue;
            const std::string unit = app.view.strips[s].unit;
            // Compares the tail of the label with a space and the unit; for degC these are the
            // last five characters.
            EXPECT_EQ(text.text.substr(text.text.size() - unit.size() - 1), " " + unit) << text.text;
            ++labelled[s];
        }
    }
    for (int s = 0; s < 3; ++s) EXPECT_GE(labelled[s], 2) << s;
}

// A printer page: the same strips at a text unit of 40, each curve inside its strip.
TEST_F(Strips, APrintedPageHasTheSameStrips) {
    const Rect page{200, 200, 6800, 4800};
    RecordingSurface surface;
    render_chart(app, host, surface, page, 40);
    // The layout has to be computed from the same page rectangle and text unit as the drawing,
    // legend included, because the legend takes room from the plot and so moves the bands.
    const ChartLayout layout = chart_layout(page, 40, chart_legend_grid(app, page, 40));
    const std::vector<StripBand> bands = strip_bands(layout, 3);
    const Colour colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int c = 0; c < 3; ++c) {
        const Rows rows = curve_rows(surface, colours[c]);
        ASSERT_GT(rows.lines, 0) << c;
        EXPECT_GE(rows.top, bands[c].top) << c;
        EXPECT_LE(rows.bottom, bands[c].bottom) << c;
        EXPECT_GE(rows.bottom - rows.top, (bands[c].bottom - bands[c].top) / 3) << c;
    }
}

// A channel shown again brings its unit's strip back, fitted to the whole recording.
TEST_F(Strips, AUnitThatComesBackGetsAFittedStrip) {
    // The first render drops the hPa strip together with its scale. The second has to create it
    // anew, between the other two and not at the end, and fit it, since no call to fit_values
    // follows here.
    app.log.channels[1].visible = 0;
    render();
    ASSERT_EQ(app.view.strips.size(), 2u);
    app.log.channels[1].visible = 1;
    const RecordingSurface surface = render();
    ASSERT_EQ(app.view.strips.size(), 3u);
    EXPECT_EQ(app.view.strips[1].unit, "hPa");
    const std::vector<StripBand> bands = strip_bands(window_layout(app, 800, 600), 3);
    const Rows rows = curve_rows(surface, 0x00FF00);
    ASSERT_GT(rows.lines, 0);
    EXPECT_GE(rows.top, bands[1].top);
    EXPECT_LE(rows.bottom, bands[1].bottom);
}

// Strips are shown only if the setting is on and more than one unit is visible. Hiding channels 1
// and 2 leaves two channels but one unit; the list then still holds that unit's strip although
// strips_shown is false.
TEST_F(Strips, OffOrWithOneUnitTheChartHasOneScale) {
    app.view.axes_per_unit = 0;
    EXPECT_FALSE(strips_shown(app));
    app.view.axes_per_unit = 1;
    for (int c : {1, 2}) app.log.channels[c].visible = 0;  // only degC left
    follow_units(app);
    EXPECT_FALSE(strips_shown(app));
    EXPECT_EQ(app.view.strips.size(), 1u);
}

// The last argument of the key functions is the pointer's row, or nothing if there is no pointer.
// The tests compare untouched strips for exact equality, so a key may not even refit them.
TEST_F(Strips, ValueKeysActOnTheStripUnderThePointerElseTheHighlightedElseAll) {
    const std::vector<StripScale> before = app.view.strips;
    const std::vector<StripBand> bands = strip_bands(window_layout(app, 800, 600), 3);
    // Under the pointer: the pressure strip alone.
    shift_up_a_tenth(app, host, (bands[1].top + bands[1].bottom) / 2);
    EXPECT_EQ(app.view.strips[0], before[0]);
    EXPECT_DOUBLE_EQ(app.view.strips[1].value_offset, before[1].value_offset + before[1].value_range / 10);
    EXPECT_EQ(app.view.strips[2], before[2]);
    // Outside every strip: the highlighted channel's (Ruecklauf, degC).
    app.view.highlighted_channel = 3;
    // Row 5 lies above every band, so the choice falls to channel 3, whose unit puts it in strip
    // 0.
    vertical_zoom_in(app, host, 5);
    EXPECT_NE(app.view.strips[0].value_range, before[0].value_range);
    EXPECT_EQ(app.view.strips[2], before[2]);
    // Nothing highlighted: all of them.
    app.view.highlighted_channel = -1;
    const std::vector<StripScale> zoomed = app.view.strips;
    vertical_zoom_out(app, host, std::nullopt);
    for (std::size_t s = 0; s < 3; ++s) EXPECT_NE(app.view.strips[s].value_range, zoomed[s].value_range) << s;

    // "z&urück" restores every strip, step by step.
    go_back(app.view, host);
    // Shift, zoom in and zoom out made one history entry each. The first step back undoes the zoom
    // out, the next two lead to the start. Equality is exact, so the old numbers themselves must
    // come back, not ones reached through an inverse zoom.
    EXPECT_EQ(app.view.strips, zoomed);
    go_back(app.view, host);
    go_back(app.view, host);
    EXPECT_EQ(app.view.strips, before);
}

TEST_F(Strips, TheFitOfWhatIsShownFitsEachStripToItsRowsInView) {
    // The first hour only: the pump is off, the temperature near 50.
    app.view.seconds_per_pixel = 3600.0 / 690;
    app.view.window_start = app.log.first_instant;
    // Spoils the strip on purpose: if the fit left it alone, its range would stay at 10000 and
    // miss the limit of 100 below.
    app.view.strips[0] = {"degC", -1000, 1e4};
    fit_values_to_view(app, host);
    const RecordingSurface surface = render();
    const std::vector<StripBand> bands = strip_bands(window_layout(app, 800, 600), 3);
    const Rows rows = curve_rows(surface, 0x0000FF);
    ASSERT_GT(rows.lines, 0);
    EXPECT_GE(rows.top, bands[0].top);
    EXPECT_LE(rows.bottom, bands[0].bottom);
    EXPECT_LT(app.view.strips[0].value_range, 100);
    // Neither opening the log nor writing to app.view directly adds to the history, so the single
    // entry belongs to the fit and one step back undoes it.
    EXPECT_EQ(app.view.history_count, 1);
}

TEST_F(Strips, ASavedAndReopenedViewRestoresEveryStrip) {
    // Moves the scales away from the fitted ones, so that a fresh fit could not pass for a
    // restored view.
    vertical_zoom_in(app, host, std::nullopt);
    const ViewState saved = app.view;
    const std::string text = format_settings(app, WindowRect{0, 0, 800, 600});
    std::vector<std::string> lines;
    // Cuts the text at its line breaks. It relies on the last line ending in one too: at then
    // becomes text.size() and the loop stops.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    AppState reopened;
    FakeHost other;
    // The second app has no log open, so its strips can come from the settings lines alone.
    take_settings_lines(reopened, other, lines);
    EXPECT_EQ(reopened.view.axes_per_unit, 1);
    ASSERT_EQ(reopened.view.strips.size(), 3u);
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(reopened.view.strips[s].unit, saved.strips[s].unit);
        // The scales pass through decimal text, hence a tolerance instead of equality.
        EXPECT_NEAR(reopened.view.strips[s].value_offset, saved.strips[s].value_offset, 1e-6);
        EXPECT_NEAR(reopened.view.strips[s].value_range, saved.strips[s].value_range, 1e-6);
    }
}

TEST_F(Strips, ThePointerReadoutReadsTheStripUnderThePointer) {
    Shell shell(app, host, ShellSeams{});
    const std::vector<StripBand> bands = strip_bands(window_layout(app, 800, 600), 3);
    for (std::size_t s = 0; s < 3; ++s) {
        const StripScale& strip = app.view.strips[s];
        shell.on_pointer_move(300, bands[s].bottom);  // the strip's bottom line reads its offset
        char expected[64];
        // Six decimals, so an offset of 20 is looked for as "Wert = 20.000000". It is searched for
        // within the status line, which may hold other text as well.
        std::snprintf(expected, sizeof expected, "Wert = %lf", strip.value_offset);
        EXPECT_NE(host.status().find(expected), std::string::npos) << s << ": " << host.status();
        EXPECT_EQ(app.view.lookup_unit, strip.unit);
    }
}

TEST_F(Strips, KeysInTheWindowActOnTheStripUnderThePointer) {
    Shell shell(app, host, ShellSeams{});
    const std::vector<StripBand> bands = strip_bands(window_layout(app, 800, 600), 3);
    const std::vector<StripScale> before = app.view.strips;
    // The pointer has to move first: the key events carry no position, and the shell uses the last
    // one it was told.
    shell.on_pointer_move(300, (bands[2].top + bands[2].bottom) / 2);
    shell.on_char(U'h');
    EXPECT_EQ(app.view.strips[0], before[0]);
    EXPECT_EQ(app.view.strips[1], before[1]);
    EXPECT_EQ(app.view.strips[2].value_range, before[2].value_range / 2);
    shell.on_key_down(Key::down, {});
    EXPECT_EQ(app.view.strips[1], before[1]);
    // One step back for the h key and one for the arrow key; after both, all three strips must
    // equal the starting ones exactly.
    shell.on_command(926);
    shell.on_command(926);
    EXPECT_EQ(app.view.strips, before);
}

// With Shift the band becomes a rectangle: its rows give the values, its columns the time, and
// one "z&urück" takes both back.
TEST(ValueZoomByMouse, AShiftRectangleZoomsValuesAndTime) {
    AppState app;
    FakeHost host;
    host.width = 800;
    host.height = 600;
    open_fixture_log(app, host, minute_log("T#000000FF#1#degC", 300, 1, [](int i, int) { return number(i * 0.1); }));
    Shell shell(app, host, ShellSeams{});
    const ViewState before = app.view;
    const ChartLayout layout = window_layout(app, 800, 600);
    // Reads the view at the moment of the call. The values at rows 100 and 300 therefore have to
    // be taken before the drag, since the same rows mean other values after the zoom.
    const auto value_at = [&](int y) {
        return app.view.value_offset + app.view.value_range * (layout.plot_bottom - y) / layout.plot_height;
    };
    const double high = value_at(100);
    const double low = value_at(300);
    shell.on_left_down(200, 300);
    // Shift goes down only after the button, so the shape of the band is decided while the pointer
    // moves and not when the drag starts.
    host.shift = true;
    shell.on_pointer_move(500, 100);
    ASSERT_FALSE(host.inverted.empty());
    EXPECT_EQ(host.inverted.back().top, 100);     // the rectangle follows the pointer's height
    EXPECT_EQ(host.inverted.back().bottom, 300);
    shell.on_left_up(500, 100, {true, false});
    // The lower row of the rectangle becomes the bottom of the new scale and the upper row its
    // top, in whichever direction the drag went.
    EXPECT_NEAR(app.view.value_offset, low, 1e-9);
    EXPECT_NEAR(app.view.value_offset + app.view.value_range, high, 1e-9);
    EXPECT_LT(app.view.seconds_per_pixel, before.seconds_per_pixel);
    EXPECT_EQ(app.view.history_count, before.history_count + 1);
    shell.on_command(926);
    EXPECT_EQ(app.view.value_range, before.value_range);
    EXPECT_EQ(app.view.seconds_per_pixel, before.seconds_per_pixel);

    // A rectangle one pixel wide zooms the values only.
    host.shift = false;
    // The view is back to its first state, so row 100 again stands for high. The host reports no
    // Shift this time; the release goes by the modifier flags passed to it.
    shell.on_left_down(300, 300);
    shell.on_left_up(301, 100, {true, false});
    EXPECT_EQ(app.view.seconds_per_pixel, before.seconds_per_pixel);
    EXPECT_NEAR(app.view.value_offset + app.view.value_range, high, 1e-9);
}

TEST(ValueZoomByMouse, CtrlAndTheWheelZoomTheValuesAroundThePointer) {
    AppState app;
    FakeHost host;
    host.width = 800;
    host.height = 600;
    open_fixture_log(app, host, minute_log("T#000000FF#1#degC", 300, 1, [](int i, int) { return number(i * 0.1); }));
    Shell shell(app, host, ShellSeams{});
    const ChartLayout layout = window_layout(app, 800, 600);
    const auto value_at = [&](int y) {
        return app.view.value_offset + app.view.value_range * (layout.plot_bottom - y) / layout.plot_height;
    };
    const double range = app.view.value_range;
    const Instant start = app.view.window_start;
    // Kept to show that the value under the pointer stays in place. Dividing the range alone would
    // move it, so the offset has to change along with the range.
    const double at = value_at(150);
    shell.on_wheel(120, true, 150);
    EXPECT_NEAR(app.view.value_range, range / 1.25, 1e-9);
    EXPECT_NEAR(value_at(150), at, 1e-9);
    EXPECT_EQ(app.view.window_start, start);
    EXPECT_EQ(app.view.history_count, 1);
    shell.on_wheel(-120, true, 150);
    // The opposite turn multiplies by 1.25 again. Division and multiplication may each round,
    // hence the tolerance.
    EXPECT_NEAR(app.view.value_range, range, 1e-9);
}

}  // namespace
}  // namespace kurvilo::test
