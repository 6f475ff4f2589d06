// View operations: the worked examples of the zoom, steps, vertical zooms, scroll buttons,
// wheel, end jump and whole-recording fit, and the 256-entry history ring.
#include "shell/view_navigation.h"

#include "chart/value_fit.h"

#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kurvilo {
namespace {

// Calls the view operations directly on a state and a fake host, without the shell, and compares
// the new start, scale, range and offset with values worked out by hand. Zooms, steps and scroll
// buttons record the previous view in a ring before changing it, while jumps, the wheel and the
// whole-recording fit do not; going back takes the newest entry off the ring again. Horizontal
// moves are kept within the recording's first and last instant, so the tests set these ends first.
// The history count and the number of repaints are checked as part of the behaviour.
class ViewNavigation : public ::testing::Test {
protected:
    ViewNavigation() {
        // The start lies 500000 seconds from either end, so a move is stopped at an end only where
        // a test arranges it.
        state.log.first_instant = 1'000'000;
        state.log.last_instant = 2'000'000;
        state.view.window_start = 1'500'000;
    }
    AppState state;
    test::FakeHost host;
};

TEST_F(ViewNavigation, ZoomAtTheFixedAnchorKeepsTheMiddleInstant) {
    state.view.window_start = 1'000'000;
    state.view.seconds_per_pixel = 360;
    host.width = 800;  // the plot runs from x = 100 over 690 pixels; its middle is 445
    ASSERT_EQ(fixed_zoom_anchor(host), 445);
    // The scale is divided by the factor. With the anchor already in the middle, the instant
    // there, 1124200, is the same before and after.
    zoom_at_anchor(state, host, 445, 2.0f);
    EXPECT_EQ(state.view.seconds_per_pixel, 180);
    EXPECT_EQ(state.view.window_start, 1'062'100);  // 1000000 + 345 * 360 - 345 * 180
    EXPECT_EQ(state.view.history_count, 1);
    EXPECT_EQ(host.invalidations, 1);
}

TEST_F(ViewNavigation, ZoomAtAClickedPointBringsItsInstantToTheMiddle) {
    state.view.window_start = 0;
    state.view.seconds_per_pixel = 10;
    host.width = 800;
    zoom_at_anchor(state, host, 160, 1.0f);  // instant 600 moves to the plot's middle, x = 445
    EXPECT_EQ(state.view.seconds_per_pixel, 10);
    EXPECT_EQ(state.view.window_start, 600 - 3450);
}

TEST_F(ViewNavigation, ZoomToANegativeScaleFallsBackToOneSecond) {
    // A negative factor gives a negative scale, which would make time run backwards, so one second
    // a pixel replaces it.
    zoom_at_anchor(state, host, 445, -2.0f);
    EXPECT_EQ(state.view.seconds_per_pixel, 1.0);
}

TEST_F(ViewNavigation, ZoomTruncatesTowardZeroToWholeSeconds) {
    state.view.window_start = 0;
    state.view.seconds_per_pixel = 1.5;
    host.width = 801;                        // a plot of 691 pixels: h = 345
    zoom_at_anchor(state, host, 101, 1.0f);  // c = trunc(1.5) = 1
    EXPECT_EQ(state.view.window_start, 1 - 517);
    state.view.window_start = 0;
    // The two products are cut separately: -1.5 becomes -1 and 345 * 1.5 = 517.5 becomes 517,
    // giving -518. Cutting the sum instead would give -519.
    zoom_at_anchor(state, host, 99, 1.0f);  // c = trunc(-1.5) = -1, not -2
    EXPECT_EQ(state.view.window_start, -1 - 517);
}

TEST_F(ViewNavigation, StepsStopAtTheRecordingsEndsAndAreRecorded) {
    state.view.window_start = state.log.first_instant + 1000;
    // The full step would end at 997400, before the recording begins, so it is shortened to the
    // first instant.
    step_back(state, host, 3600);
    EXPECT_EQ(state.view.window_start, state.log.first_instant);
    EXPECT_EQ(state.view.history_count, 1);

    state.view.window_start = state.log.last_instant - 10;
    step_forward(state, host, 3600);
    EXPECT_EQ(state.view.window_start, state.log.last_instant);
    EXPECT_EQ(state.view.history_count, 2);

    step_back(state, host, 3600);
    EXPECT_EQ(state.view.window_start, state.log.last_instant - 3600);
}

TEST_F(ViewNavigation, AFarOffStartFromASettingsFileSaturatesInsteadOfOverflowing) {
    // With the recording's ends at the type's own limits, stopping at the ends cannot help: the
    // subtraction or addition itself has to saturate.
    state.log.first_instant = std::numeric_limits<Instant>::min();
    state.view.window_start = std::numeric_limits<Instant>::min() + 5;
    step_back(state, host, 86400);
    EXPECT_EQ(state.view.window_start, std::numeric_limits<Instant>::min());
    state.log.last_instant = std::numeric_limits<Instant>::max();
    state.view.window_start = std::numeric_limits<Instant>::max() - 5;
    step_forward(state, host, 86400);
    EXPECT_EQ(state.view.window_start, std::numeric_limits<Instant>::max());
    // 120 pixels at this scale exceed the range of an instant by far, so the product must be
    // limited before it is converted.
    state.view.seconds_per_pixel = 1e300;
    wheel_scroll(state, host, -120);
    EXPECT_EQ(state.view.window_start, std::numeric_limits<Instant>::max());
}

TEST_F(ViewNavigation, JumpsToStartAndEndAreNotRecorded) {
    host.width = 600;
    state.view.seconds_per_pixel = 10;
    jump_to_end(state, host, LogSeams{});
    // A plot of 600 - 110 pixels: the last row on its last pixel column, 4899 seconds in.
    EXPECT_EQ(state.view.window_start, state.log.last_instant - 4899);
    jump_to_start(state, host);
    EXPECT_EQ(state.view.window_start, state.log.first_instant);
    // The recording is now much shorter than the plot, so the end rule would place the start
    // before the first instant; the start of the recording wins.
    state.view.seconds_per_pixel = 1e6;
    jump_to_end(state, host, LogSeams{});
    EXPECT_EQ(state.view.window_start, state.log.first_instant);
    EXPECT_EQ(state.view.history_count, 0);
    EXPECT_EQ(host.invalidations, 3);
}

TEST(RoundToLeadingDigit, TruncatesToOneSignificantDigit) {
    struct Case {
        double v, expected;
    };
    // The results are compared exactly, so 0.2 and 0.05 must come out as the nearest doubles,
    // without a trace of the scaling by powers of ten. Negative values are cut toward zero: -37.5
    // gives -30, not -40.
    for (const Case c : std::vector<Case>{{30, 30}, {15, 10}, {2.5, 2}, {120, 100}, {1600, 1000},
                                          {-37.5, -30}, {0, 0}, {0.25, 0.2}, {0.05, 0.05},
                                          {12.5, 10}, {999, 900}, {1e-7, 1e-7}}) {
        EXPECT_EQ(round_to_leading_digit(c.v), c.expected) << c.v;
    }
    // Infinity has no leading digit and is returned as it is.
    EXPECT_TRUE(std::isinf(round_to_leading_digit(INFINITY)));
}

TEST_F(ViewNavigation, VerticalZoomSequencesFromTheDefaultRange) {
    // The range is halved and then cut to its leading digit: 30 to 15 to 10, and 5 to 2.5 to 2. It
    // does not go below 0.05, so the last press leaves it there.
    const std::vector<double> in = {30, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.05};
    for (const double expected : in) {
        vertical_zoom_in(state, host);
        EXPECT_EQ(state.view.value_range, expected);
    }
    state.view.value_range = 60;
    // Doubling follows the same rule: 60 to 120 to 100, and 800 to 1600 to 1000. This is why
    // zooming out does not retrace the steps in.
    const std::vector<double> out = {100, 200, 400, 800, 1000, 2000};
    for (const double expected : out) {
        vertical_zoom_out(state, host);
        EXPECT_EQ(state.view.value_range, expected);
    }
    // The press at the lower limit is counted too, although the range did not change.
    EXPECT_EQ(state.view.history_count, static_cast<int>(in.size() + out.size()));
}

TEST_F(ViewNavigation, VerticalZoomKeepsTheMiddleValueWithinALabelStep) {
    // The plot is 560 - 190 = 370 px high: range 30 has 15 divisions, a label step of 2. The
    // middle value 55 stays; the new offset 55 - 15 = 40 is a multiple of 2.
    state.view.value_range = 60;
    state.view.value_offset = 25;
    vertical_zoom_in(state, host);
    EXPECT_EQ(state.view.value_range, 30);
    EXPECT_EQ(state.view.value_offset, 40);

    // Range 0.05 has 10 divisions: a step of 0.005; the middle -0.275 moves by less than that.
    state.view.value_range = 0.05;
    state.view.value_offset = -0.3;
    vertical_zoom_in(state, host);
    EXPECT_EQ(state.view.value_range, 0.05);
    // The offset may snap to a neighbouring multiple of the step, so it is compared with a
    // tolerance just above 0.005.
    EXPECT_NEAR(state.view.value_offset, -0.3, 0.0050001);
    EXPECT_LT(std::abs(state.view.value_offset + 0.025 - (-0.275)), 0.005);
    EXPECT_EQ(state.view.history_count, 2);
}

// A counter near 1.5e7 moving by 3: every press of "h" keeps its middle within a label step,
// never cutting the offset to its leading digit, so the curve stays in view.
TEST_F(ViewNavigation, VerticalZoomOnACounterKeepsItInView) {
    state.view.value_range = 4;
    state.view.value_offset = 15'000'000;
    const double middle = 15'000'002;
    for (int press = 0; press < 6; ++press) {
        const double before = state.view.value_offset + state.view.value_range / 2;
        vertical_zoom_in(state, host);
        const double after = state.view.value_offset + state.view.value_range / 2;
        // The step is taken for the new range, so the allowed shift shrinks with each press. At
        // this size a float can hold only whole numbers, too coarse for steps below 1.
        const double step = label_step(state.view.value_range, 370, 10, 1);
        EXPECT_LT(std::abs(after - before), step) << press;
        EXPECT_LE(state.view.value_offset, middle) << press;
        // The middle may lie above the top edge by up to one label step, the amount the snapping
        // can move the view.
        EXPECT_GE(state.view.value_offset + state.view.value_range, middle - step) << press;
    }
    // From 0.05 the range goes through 0.1, 0.2, 0.4, 0.8 and 1 to 2; the shifts of twelve presses
    // together must still leave the middle on screen.
    for (int press = 0; press < 6; ++press) vertical_zoom_out(state, host);
    EXPECT_LE(state.view.value_offset, middle);
    EXPECT_GE(state.view.value_offset + state.view.value_range, middle);
}

TEST_F(ViewNavigation, ShiftsByATenthOfTheRange) {
    state.view.value_range = 60;
    state.view.value_offset = 5;
    // A tenth of 60 is 6, so the offset goes from 5 to 11, then back to 5 and on to -1; values
    // have no lower end that would stop it.
    shift_up_a_tenth(state, host);
    EXPECT_EQ(state.view.value_offset, 11);
    shift_down_a_tenth(state, host);
    shift_down_a_tenth(state, host);
    EXPECT_EQ(state.view.value_offset, -1);
    EXPECT_EQ(state.view.history_count, 3);
}

TEST_F(ViewNavigation, ScrollButtonsMoveByWholeHundredthsOfThePlot) {
    host.width = 800;  // (800 - 80) div 100 = 7 pixels per percent
    state.view.seconds_per_pixel = 360;
    scroll_button_left(state, host);
    // One press moves 50 hundredths of 7 pixels, 350 pixels or 126000 seconds. Dividing first
    // loses the remainder of 20 pixels, so this is slightly less than half of the 720.
    EXPECT_EQ(state.view.window_start, 1'500'000 - 50 * 360 * 7);
    scroll_button_right(state, host);
    scroll_button_right(state, host);
    EXPECT_EQ(state.view.window_start, 1'500'000 + 50 * 360 * 7);
    state.view.window_start = state.log.last_instant - 1;
    scroll_button_right(state, host);
    EXPECT_EQ(state.view.window_start, state.log.last_instant);

    // (179 - 80) div 100 is 0, so the shift is zero as well.
    host.width = 179;  // less than a whole hundredth: no movement, but a recorded view
    const int recorded = state.view.history_count;
    scroll_button_left(state, host);
    EXPECT_EQ(state.view.window_start, state.log.last_instant);
    EXPECT_EQ(state.view.history_count, recorded + 1);

    state.view.value_range = 60;
    state.view.value_offset = 0;
    scroll_button_up(state, host);
    EXPECT_EQ(state.view.value_offset, 6);
    scroll_button_down(state, host);
    scroll_button_down(state, host);
    EXPECT_EQ(state.view.value_offset, -6);
}

TEST_F(ViewNavigation, OneWheelNotchShowsOneHundredTwentyPixelsEarlier) {
    state.view.seconds_per_pixel = 360;
    // A positive turn goes back in time: 120 * 360 = 43200 seconds.
    wheel_scroll(state, host, 120);
    EXPECT_EQ(state.view.window_start, 1'500'000 - 43'200);
    // A hundred notches are 4320000 seconds, more than the whole recording, so the view stops at
    // its end.
    wheel_scroll(state, host, -120 * 100);
    EXPECT_EQ(state.view.window_start, state.log.last_instant);
    wheel_scroll(state, host, 120 * 100);
    EXPECT_EQ(state.view.window_start, state.log.first_instant);
    EXPECT_EQ(state.view.history_count, 0);
}

// The scale of "g&anze Datei": span div (W - 110) + 1, so the last row lies inside the plot.
TEST_F(ViewNavigation, TotalFitPutsTheWholeRecordingInsideThePlot) {
    struct Case {
        Instant span;
        int width;
        double expected_spp;
    };
    // 67000 is exactly 100 * 670 and still gets 101, because at 100 the last row would fall just
    // past the plot; 66999 gives 99 + 1. For 100 seconds, fewer than the pixels, the same rule
    // runs in microseconds: 100000000 div 670 + 1 = 149254.
    for (const Case c : std::vector<Case>{{86400, 780, 129}, {100, 780, 0.149254}, {67000, 780, 101}, {66999, 780, 100}}) {
        state.log.last_instant = state.log.first_instant + c.span;
        fit_total(state, c.width);
        EXPECT_EQ(state.view.window_start, state.log.first_instant);
        EXPECT_EQ(state.view.seconds_per_pixel, c.expected_spp) << c.span;
    }
    state.view.window_start = 7;
    // 110 - 110 leaves no pixels to divide by, so the view stays as it was.
    fit_total(state, 110);  // no plot width
    EXPECT_EQ(state.view.window_start, 7);
    EXPECT_EQ(host.invalidations, 0);
}

TEST_F(ViewNavigation, HistoryRingKeepsTheLast256Views) {
    // 44 more views than the ring holds, so the oldest 44 are overwritten and the count stops at
    // 256.
    for (int i = 1; i <= 300; ++i) {
        state.view.window_start = i;
        record_view(state.view);
    }
    EXPECT_EQ(state.view.history_count, 256);
    std::vector<Instant> restored;
    for (int i = 0; i < 300; ++i) {
        // A start of -1 was not recorded, so if it is still there after going back, the history
        // was empty.
        state.view.window_start = -1;
        go_back(state.view, host);
        if (state.view.window_start != -1) restored.push_back(state.view.window_start);
    }
    ASSERT_EQ(restored.size(), 256u);
    EXPECT_EQ(restored.front(), 300);
    EXPECT_EQ(restored.back(), 45);  // the view recorded by the 45th operation
    EXPECT_EQ(host.invalidations, 256);  // an empty history does not even repaint
}

TEST_F(ViewNavigation, GoBackRestoresAllFourFields) {
    // Starts from a fresh view with an empty ring, so the final position of its top is known.
    state.view = ViewState{};
    state.view.window_start = 11;
    state.view.value_offset = 2.5f;
    state.view.value_range = 7;
    state.view.seconds_per_pixel = 3;
    record_view(state.view);
    // The current values are changed after recording, so the old ones can come only from the ring;
    // the recorded four differ from one another, so swapped fields would show.
    state.view.window_start = 99;
    state.view.value_offset = 9;
    state.view.value_range = 9;
    state.view.seconds_per_pixel = 9;
    go_back(state.view, host);
    EXPECT_EQ(state.view.window_start, 11);
    EXPECT_EQ(state.view.value_offset, 2.5f);
    EXPECT_EQ(state.view.value_range, 7);
    EXPECT_EQ(state.view.seconds_per_pixel, 3);
    // One record and one step back cancel out, and the next record reuses the same slot.
    EXPECT_EQ(state.view.history_top, 0);
}

}  // namespace
}  // namespace kurvilo
