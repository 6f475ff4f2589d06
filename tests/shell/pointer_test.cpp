// Pointer, buttons, wheel and context menu: the readout and its delayed value lookup, legend
// hits and clicks, the rubber band, the double-click zoom and the choice of context menu.
#include "shell/legend_hit.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "test_log.h"

#include "logdata/value_lookup.h"
#include "shell/measurement_report.h"

#include <gtest/gtest.h>

#include <vector>

namespace kurvilo {
namespace {

using test::InvertedRect;

// Drives the window's pointer handlers with client coordinates and checks what they leave in the
// shared state, in the shell's own state and in a fake host that notes status texts, timers,
// inverted rectangles, repaints and popups. A move extends a running drag, names the legend
// channel below it or writes the readout and starts the hover timer, whose tick replaces that text
// with a value lookup. Presses and double clicks act on a legend box or on the plot, depending on
// their height. Without an open log those events leave no trace, so the tests that need their
// effect open one first.
TEST(LegendHit, ColumnsAndRows) {
    AppState state;
    struct Case {
        const char* name;
        int channels, pair_mode, w, x, y_minus_b, lower_limit;
        bool pair_aware;
        int expected;
    };
    // Channels fill the legend column by column, two to a column here: at width 800 four channels
    // give columns of 400 pixels, so x 450 is column 1 and holds channels 2 and 3. The lower row
    // begins at the limit itself, which is why -41 is lower for a limit of -41 and still upper for
    // -40. A pair-aware hit in pair mode answers with the pair's first channel. A miss answers
    // with the channel count, so a caller has to compare the result with the count before using it
    // as an index.
    const std::vector<Case> cases = {
        {"4 channels upper row", 4, 0, 800, 450, -50, -41, true, 2},
        {"4 channels lower row", 4, 0, 800, 450, -41, -41, true, 3},
        {"pair mode, lower row", 4, 1, 800, 450, -30, -41, true, 2},
        {"pair mode, readout is not pair-aware", 4, 1, 800, 450, -30, -41, false, 3},
        {"first column", 4, 0, 800, 399, -50, -41, true, 0},
        {"3 channels, empty half-cell", 3, 0, 800, 450, -30, -41, true, 3},
        {"exclusive limit -40", 4, 0, 800, 450, -41, -40, true, 2},
        {"no channels", 0, 0, 800, 450, -50, -41, true, 0},
        {"under two pixels per column", 600, 0, 500, 3, -50, -41, true, 600},
    };
    for (const Case& c : cases) {
        state.log.channel_count = c.channels;
        state.view.pair_mode = c.pair_mode;
        EXPECT_EQ(legend_hit(state, c.w, 560, c.x, 560 + c.y_minus_b, c.lower_limit, c.pair_aware), c.expected)
            << c.name;
    }
}

// The shell works on the state and host it is given by reference, so both are declared ahead of it
// and outlive it.
class Pointer : public ::testing::Test {
protected:
    Pointer() : shell(state, host, ShellSeams{}) {}

    // Sets a view with round numbers: one pixel is one minute and the plot's height spans 60.
    // Repaints and status texts left by the opening are cleared, so that a test counts just what
    // its own events cause.
    void open(int channels) {
        test::open_test_log(state, host, channels);
        state.view.window_start = 1768172400;  // 12.01.2026 00:00 in Berlin
        state.view.seconds_per_pixel = 60;
        state.view.value_range = 60;
        // An offset other than zero tells the two ways of doubling apart in pair mode: 2 * 30 +
        // 2.5 = 62.5, whereas doubling the sum would give 65.
        state.view.value_offset = 2.5f;
        host.invalidations = 0;
        host.status_texts.clear();
    }

    AppState state;
    test::FakeHost host;  // 800 x 560: legend strips from y 501, plot bottom line at 390
    Shell shell;
};

TEST_F(Pointer, ReadoutShowsTheInstantAndValueUnderThePointer) {
    open(4);
    shell.on_pointer_move(190, 205);  // 90 pixels right of the plot's left edge; 185 of 370 pixels above 390
    // 90 pixels at 60 seconds are 5400 seconds, or 01:30 after the window's start; the value is
    // 2.5 + 60 * 185 / 370 = 32.5.
    EXPECT_EQ(host.status(), "12.01.2026, 01:30:00 --> Wert = 32.500000");
    EXPECT_EQ(state.view.lookup_instant, 1768172400 + 5400);
    EXPECT_EQ(state.view.lookup_value, 32.5);
    EXPECT_TRUE(host.timer_running(hover_timer_id));
    EXPECT_EQ(host.timers[hover_timer_id], 1000);

    state.view.pair_mode = 1;  // the height counts twice, the offset once
    shell.on_pointer_move(190, 205);
    EXPECT_EQ(host.status(), "12.01.2026, 01:30:00 --> Wert = 62.500000");

    host.status_texts.clear();
    shell.on_pointer_move(99, 205);  // left of the plot: the text stays
    EXPECT_TRUE(host.status_texts.empty());
    // Leaving the plot also stops the hover timer; otherwise a lookup for the old position would
    // replace the text a second later.
    EXPECT_FALSE(host.timer_running(hover_timer_id));
}

TEST_F(Pointer, AClientWithoutPlotHeightReadsTheValueAtTheBottomLine) {
    open(2);
    struct Case {
        int client_height;
        const char* status;
    };
    // The plot is 190 pixels lower than the client area. At 190 its height is zero and the value
    // falls back to the offset, with no division by zero; at 191 the plot is one pixel high, its
    // bottom line is at y 21, and y 20 is a full range above it: 2.5 + 60.
    for (const Case c : std::vector<Case>{{190, "12.01.2026, 01:30:00 --> Wert = 2.500000"},
                                          {191, "12.01.2026, 01:30:00 --> Wert = 62.500000"}}) {
        SCOPED_TRACE(c.client_height);
        host.height = c.client_height;
        shell.on_pointer_move(190, 20);
        EXPECT_EQ(host.status(), c.status);
    }
}

TEST_F(Pointer, RestingForASecondShowsTheValueLookup) {
    open(2);
    shell.on_pointer_move(190, 205);
    // The test plays the timer itself. The lookup uses the instant and value stored by the last
    // move, and the timer is stopped, so it fires once per rest.
    shell.on_timer(hover_timer_id);
    EXPECT_FALSE(host.timer_running(hover_timer_id));
    EXPECT_EQ(host.status(), lookup_value_at(state));
    shell.on_pointer_move(191, 205);  // moving again restores the readout
    EXPECT_EQ(host.status(), "12.01.2026, 01:31:00 --> Wert = 32.500000");
}

TEST_F(Pointer, LegendStripShowsTheChannelUnderThePointer) {
    open(3);
    state.log.channels[1].unit.clear();
    struct Case {
        int x, y;
        const char* expected;
    };
    // Three channels make two columns, so x 700 is the second one and its lower cell would be
    // channel 3, which does not exist: the text becomes empty rather than keeping the previous
    // name. A channel without a unit is shown without the brackets.
    for (const Case c : std::vector<Case>{{10, 503, "T1 (degC)"},
                                          {10, 519, "T2"},   // lower row from y - B = -41
                                          {700, 503, "T3 (degC)"},
                                          {700, 540, ""}}) {  // the empty half-cell
        shell.on_pointer_move(c.x, c.y);
        EXPECT_EQ(host.status(), c.expected) << c.x << "," << c.y;
    }
    EXPECT_FALSE(host.timer_running(hover_timer_id));
    shell.on_pointer_move(700, 502);  // just above the strip: the readout
    EXPECT_EQ(host.status().substr(0, 12), "12.01.2026, ");
}

TEST_F(Pointer, ALegendOfEightRowsMovesEveryLimitWithIt) {
    open(24);
    for (int i = 0; i < 24; ++i) state.log.channels[i].name = "Temperatur Kessel " + std::to_string(10 + i);
    // Eight rows in three columns: the rows beyond two raise the strips and the plot by 90 px.
    struct Case {
        int x, y;
        std::string expected;
    };
    // The strip starts at 503 - 90 = 413 and a row is 15 pixels high, with the second row from y
    // 429. Columns are 266 pixels wide, so x 300 lies in column 1 with channels 8 to 15; y 520 is
    // row 7, hence channel 15, named 10 + 15 = 25.
    for (const Case& c : std::vector<Case>{{10, 420, "Temperatur Kessel 10 (degC)"},
                                           {10, 413, "Temperatur Kessel 10 (degC)"},
                                           {300, 520, "Temperatur Kessel 25 (degC)"},  // column 1, last row
                                           {300, 505, "Temperatur Kessel 24 (degC)"},  // the row above it
                                           {700, 428, "Temperatur Kessel 26 (degC)"},
                                           {700, 430, "Temperatur Kessel 27 (degC)"}}) {
        shell.on_pointer_move(c.x, c.y);
        EXPECT_EQ(host.status(), c.expected) << c.x << "," << c.y;
    }
    shell.on_pointer_move(190, 412);  // just above the strip: the readout, 112 px below the plot
    EXPECT_EQ(host.status().substr(0, 12), "12.01.2026, ");
    shell.on_pointer_move(190, 20);  // the plot's top: 280 px above its bottom line at 300
    EXPECT_EQ(host.status().substr(20), " --> Wert = 62.500000");

    // Presses and double clicks have to use the same raised limits as the readout, or a click
    // would act on another channel than the one just named.
    shell.on_left_down(300, 520);
    EXPECT_EQ(state.view.highlighted_channel, 15);
    shell.on_left_double_click(300, 520);
    EXPECT_EQ(state.log.channels[15].visible, 0);
    // A double click just below the plot's raised bottom line doubles the time on screen.
    const double before = state.view.seconds_per_pixel;
    shell.on_left_double_click(400, 301);
    EXPECT_EQ(state.view.seconds_per_pixel, before * 2);
}

TEST_F(Pointer, LegendClicksMoveAndRemoveTheHighlight) {
    open(4);
    shell.on_left_down(450, 510);
    EXPECT_EQ(state.view.highlighted_channel, 2);
    shell.on_left_down(450, 540);  // lower row
    EXPECT_EQ(state.view.highlighted_channel, 3);
    // Pressing the highlighted channel clears the highlight; -1 stands for none.
    shell.on_left_down(450, 540);  // the same box again
    EXPECT_EQ(state.view.highlighted_channel, -1);
    state.view.pair_mode = 1;
    shell.on_left_down(450, 540);
    // In pair mode the lower box stands for the whole pair, so the press picks channel 2, not 3.
    EXPECT_EQ(state.view.highlighted_channel, 2);
    EXPECT_EQ(host.invalidations, 4);
    EXPECT_EQ(shell.shell_state().band_anchor_x, 0);  // no drag from the legend
}

TEST_F(Pointer, ClicksOnTheEmptyHalfCellChangeNothingButRepaint) {
    open(3);
    state.view.highlighted_channel = 1;
    // The hit is 3, equal to the channel count. It must not be stored as the highlight or used to
    // index the channels, though both events still repaint.
    shell.on_left_down(700, 540);
    shell.on_left_double_click(700, 540);
    EXPECT_EQ(state.view.highlighted_channel, 1);
    EXPECT_EQ(host.invalidations, 2);
}

TEST_F(Pointer, DoubleClickOnALegendBoxTogglesVisibilityAfterTheHighlight) {
    open(2);
    shell.on_left_down(600, 510);
    shell.on_left_up(600, 510);
    // The second press of a double click arrives as its own event, not as another press, so the
    // highlight set by the first one is not toggled away again.
    shell.on_left_double_click(600, 510);
    shell.on_left_up(600, 510);
    EXPECT_EQ(state.view.highlighted_channel, 0);
    EXPECT_EQ(state.log.channels[0].visible, 0);
    state.log.channels[0].visible = 7;  // any other value counts as visible
    shell.on_left_double_click(600, 510);
    EXPECT_EQ(state.log.channels[0].visible, 0);
    shell.on_left_double_click(600, 510);
    EXPECT_EQ(state.log.channels[0].visible, 1);
}

TEST_F(Pointer, DoubleClickInThePlotZoomsByTheDistanceFromItsBottomLine) {
    open(2);
    struct Case {
        int d;  // pixels below the plot bottom line at y 390
        float factor;
    };
    // The zones have a width of 20 pixels and are mirrored around the bottom line: further below
    // shows more time, further above less. At 41 below, 60 / 0.1 gives about 600 seconds a pixel;
    // at 40 above, 60 / 10 gives 6.
    for (const Case c : std::vector<Case>{{50, 0.1f}, {41, 0.1f}, {40, 0.2f}, {21, 0.2f}, {20, 0.5f},
                                          {1, 0.5f}, {0, 2.0f}, {-19, 2.0f}, {-20, 5.0f}, {-39, 5.0f},
                                          {-40, 10.0f}, {-300, 10.0f}}) {
        // Zooms build on the current scale, so it is reset for each case.
        state.view.seconds_per_pixel = 60;
        shell.on_left_double_click(300, 390 + c.d);
        EXPECT_EQ(state.view.seconds_per_pixel, 60.0 / c.factor) << c.d;
        EXPECT_EQ(shell.shell_state().zoom_anchor_x, 300);
    }
}

TEST_F(Pointer, RubberBandIsInvertedWhileDraggingAndTakenOffByTheNextPress) {
    open(2);
    shell.on_left_down(200, 100);
    shell.on_pointer_move(300, 120);
    // Going back from 300 to 250 inverts just the strip between the two ends. Inverting twice
    // restores the pixels, so the band shrinks without a repaint, but this works only while the
    // stored end matches what is on screen.
    shell.on_pointer_move(250, 300);
    shell.on_pointer_move(250, 300);  // no movement, nothing inverted
    shell.on_left_up(250, 300);
    EXPECT_EQ(host.inverted, (std::vector<InvertedRect>{{200, 20, 300, 390}, {250, 20, 300, 390}}));
    EXPECT_EQ(shell.shell_state().band_start_x, 200);
    EXPECT_EQ(shell.shell_state().band_end_x, 250);
    EXPECT_TRUE(host.status_texts.empty());  // a drag leaves the status text alone
    EXPECT_EQ(host.invalidations, 0);

    host.inverted.clear();
    shell.on_left_down(400, 100);  // the old band goes, a new drag starts
    shell.on_pointer_move(350, 100);
    shell.on_left_up(350, 100);
    EXPECT_EQ(host.inverted, (std::vector<InvertedRect>{{200, 20, 250, 390}, {350, 20, 400, 390}}));
    EXPECT_EQ(shell.shell_state().band_start_x, 350);  // a leftward drag is stored left to right
    EXPECT_EQ(shell.shell_state().band_end_x, 400);
}

TEST_F(Pointer, APressAtXZeroStartsNoDrag) {
    open(2);
    // An anchor of 0 also means that no drag is running, so a press in the first pixel column
    // cannot begin one.
    shell.on_left_down(0, 100);
    shell.on_pointer_move(300, 100);
    shell.on_left_up(300, 100);
    EXPECT_TRUE(host.inverted.empty());
    EXPECT_EQ(shell.shell_state().band_end_x, 0);
}

TEST_F(Pointer, WithoutALogOnlyTheWheelAndTheContextMenuAct) {
    shell.on_pointer_move(170, 205);
    shell.on_left_down(450, 510);
    shell.on_left_down(200, 100);
    shell.on_pointer_move(300, 100);
    shell.on_left_double_click(300, 100);
    EXPECT_TRUE(host.status_texts.empty());
    EXPECT_TRUE(host.inverted.empty());
    EXPECT_EQ(host.invalidations, 0);
    EXPECT_EQ(state.view.seconds_per_pixel, 360);

    // The wheel stops at the recording's ends, so without a log the test has to supply an end that
    // leaves room for 120 * 360 = 43200 seconds.
    state.log.last_instant = 1'000'000;
    state.view.window_start = 500'000;
    shell.on_wheel(-120);
    EXPECT_EQ(state.view.window_start, 500'000 + 43'200);
    shell.on_context_menu(300, 300);
    EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(Pointer, ContextMenuChoosesByTheConvertedClientPosition) {
    host.origin = {100, 50};
    struct Case {
        int sx, sy;
        ContextMenu menu;
        int anchor_x, context_y;
    };
    // Screen positions are cut to 16 bits before the window's origin is subtracted: -1 becomes
    // 65535, and 65535 - 100 = 65435. The channel menu starts at client y 505, so that position,
    // far below the window, gets it too.
    for (const Case c : std::vector<Case>{{400, 554, ContextMenu::view, 300, 504},
                                          {400, 555, ContextMenu::channels, 300, 505},
                                          {-1, -1, ContextMenu::channels, 65435, 65485}}) {
        shell.on_context_menu(c.sx, c.sy);
        EXPECT_EQ(host.popups.back().menu, c.menu) << c.sy;
        EXPECT_EQ(host.popups.back().at.x, c.sx & 0xFFFF);
        EXPECT_EQ(shell.shell_state().zoom_anchor_x, c.anchor_x);
        EXPECT_EQ(shell.shell_state().context_y, c.context_y);
    }
}

TEST_F(Pointer, TheChosenContextCommandActsAtTheMenuPoint) {
    state.log.last_instant = 100'000'000;
    state.view.window_start = 1'000'000;
    host.popup_choice = 925;  // "&zentrieren"
    shell.on_context_menu(160, 100);
    // The clicked point lies 60 pixels into the plot and its middle 345, so the window starts 285
    // pixels, or 102600 seconds, earlier.
    EXPECT_EQ(state.view.window_start, 1'000'000 + (160 - 100 - 345) * 360);  // to the plot's middle
    host.popup_choice = 0;  // dismissed
    shell.on_context_menu(460, 100);
    // The count is still 1: the command recorded the view once, the dismissed menu did not.
    EXPECT_EQ(state.view.history_count, 1);
}

}  // namespace
}  // namespace kurvilo

namespace kurvilo {
namespace {

// At a millisecond a pixel the readout, the lookup after rest and the report name milliseconds:
// each pixel right of the plot's left edge is one more.
TEST(PointerAtAMillisecond, ReadoutLookupAndReportNameMilliseconds) {
    AppState state;
    test::FakeHost host;
    Shell shell(state, host, ShellSeams{});
    std::string log = "Datum;Zeit;A#000000FF#1#V\n";
    // The fraction is padded to three digits, so row 7 reads .007 and not .7.
    for (int i = 0; i < 500; ++i) log += "12.01.2026;10:00:00." + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                                         std::to_string(i) + ";" + std::to_string(i) + "\n";
    log += "12.01.2026;10:00:01;500\n";  // a whole second among the fractions
    open_log(state, host, test::write_temp_file("ms.csv", log), LogSeams{});
    ASSERT_NE(state.log.log_file, nullptr);
    state.view.window_start = state.log.first_instant;
    state.view.seconds_per_pixel = 0.001;
    state.view.value_range = 1000;
    state.view.value_offset = 0;

    shell.on_pointer_move(100 + 123, 205);
    // The readout's value comes from the pointer's height, half of 1000; the lookup below gives
    // the row's own value, 123.
    EXPECT_EQ(host.status(), "12.01.2026, 10:00:00.123 --> Wert = 500.000000");
    EXPECT_EQ(state.view.lookup_instant, state.log.first_instant + Instant::from_microseconds(123000));
    shell.on_timer(hover_timer_id);
    EXPECT_EQ(host.status(), "A 12.01.2026 10:00:00.123 = 123.000000 V");

    // A click between two rows finds the later one. The clicked time, 123.5 ms, is cut to .123 in
    // the text, and the row with value 124 is number 125 because rows count from 1.
    EXPECT_EQ(measurement_report_text(state, state.view.lookup_instant + Instant::from_microseconds(500)),
              "geklickt 12.01.2026 10:00:00.123\ngefunden 12.01.2026 10:00:00.124\nin Zeile Nr: 125\n"
              "============================\nA = 124.000000 V\n");
    // The fractions end at .499, so the next row is the whole second, the 501st, printed without
    // milliseconds.
    EXPECT_EQ(measurement_report_text(state, state.log.first_instant + Instant::from_microseconds(999500)),
              "geklickt 12.01.2026 10:00:00.999\ngefunden 12.01.2026 10:00:01\nin Zeile Nr: 501\n"
              "============================\nA = 500.000000 V\n");
}

}  // namespace
}  // namespace kurvilo
