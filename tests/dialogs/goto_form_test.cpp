/*
 * Checks the way from a view to the date and time texts of the dialog and back to a window start.
 * A form is filled from the view or the whole state, its texts are read as an instant in local
 * time, and that instant becomes the window start only if it lies within the recording. A refused
 * form has to leave the view as it was and cause no redraw. The expected instants hold for
 * Europe/Berlin only, so the tests need that zone.
 */
#include "dialogs/goto_form.h"

#include "chart/log_fixture.h"
#include "chart/render_chart.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

// Instants of local times in Europe/Berlin, the zone the tests run in.
constexpr Instant jan_5_2012_070809 = 1325743689;
// Local midnight in winter time, 23:00 UTC on 29 February; noon on 15 June below is 10:00 UTC
// because of summer time.
constexpr Instant mar_1_2012 = 1330556400;
constexpr Instant mar_2_2012 = 1330642800;
constexpr Instant jun_15_2012_noon = 1339754400;

// Sets only the two ends of the recording and loads no rows, which is enough for the range check.
AppState recording(Instant first, Instant last) {
    AppState state;
    state.log.first_instant = first;
    state.log.last_instant = last;
    return state;
}

TEST(GotoForm, OpensOnTheWindowStart) {
    ViewState view;
    view.window_start = jan_5_2012_070809;
    const GotoForm form = goto_form_from_view(view);
    EXPECT_EQ(form.date, "05.01.2012");
    EXPECT_EQ(form.time, "07:08:09");
}

TEST(GotoForm, FieldsNameLocalInstants) {
    struct Case {
        const char* date;
        const char* time;
        // Unreadable input has to stay distinct from instant 0, which is a valid result for
        // 01.01.1970 01:00:00 in Berlin.
        std::optional<Instant> expected;
    };
    // Missing time parts count as 0, so "12" is noon and an empty time is midnight. Values past
    // their range carry over: 11:60:00 is 12:00:00.
    const Case cases[] = {
        {"05.01.2012", "07:08:09", jan_5_2012_070809},
        {"5.1.2012", " 7: 8: 9", jan_5_2012_070809},
        {"1.3.2012", "", mar_1_2012},
        {"31.2.2012", "00:00:00", mar_2_2012},            // normalised to 2 March
        {"15.06.2012", "12", jun_15_2012_noon},           // summer time
        {"15.06.2012", "11:60:00", jun_15_2012_noon},
        {"1.3.2012 12:00", "", mar_1_2012},               // reading stops at the blank
        {"", "12:00:00", std::nullopt},
        {"gestern", "", std::nullopt},
        {"12.x.2012", "", std::nullopt},                  // month and year stay 0
        {"01.01.1970", "01:00:00", 0},
        {"31.12.1969", "23:00:00", -7200},                // before 1970 too
        {"05.01.2012", "07:08:09.25", jan_5_2012_070809 + Instant::from_microseconds(250000)},
        {"05.01.2012", "07:08:09,0015", jan_5_2012_070809 + Instant::from_microseconds(1500)},
        {"05.01.2012", "07:08:09.x", jan_5_2012_070809},  // reading stops at the letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(instant_from_goto_form({c.date, c.time}), c.expected) << c.date << " " << c.time;
    }
}

TEST(GotoForm, OkMovesTheWindowStartWithinTheRecordingInclusive) {
    // The first and last targets are the ends of the recording themselves, the middle one lies
    // inside.
    for (const Instant target : {mar_1_2012, mar_2_2012, jun_15_2012_noon}) {
        AppState state = recording(mar_1_2012, jun_15_2012_noon);
        state.view.seconds_per_pixel = 42.0;
        test::FakeHost host;
        ViewState at_target;
        at_target.window_start = target;
        EXPECT_TRUE(go_to_date(goto_form_from_view(at_target), state, host));
        EXPECT_EQ(state.view.window_start, target);
        EXPECT_EQ(state.view.seconds_per_pixel, 42.0);
        EXPECT_EQ(state.view.history_count, 0);  // the command records the view, not the dialog
        EXPECT_EQ(host.invalidations, 1);
    }
}

TEST(GotoForm, OkRefusesInstantsOutsideTheRecording) {
    struct Case {
        const char* name;
        Instant first;
        Instant last;
        GotoForm form;
    };
    // The first two miss the range by one second on either side. In the last one the range is 0 to
    // 0 and the form names instant 1.
    const Case cases[] = {
        {"a second before", mar_1_2012, mar_2_2012, {"29.02.2012", "23:59:59"}},
        {"a second after", mar_1_2012, mar_2_2012, {"02.03.2012", "00:00:01"}},
        {"an unreadable date", mar_1_2012, mar_2_2012, {"", ""}},
        {"no log opened since start-up", 0, 0, {"01.01.1970", "01:00:01"}},
    };
    for (const Case& c : cases) {
        AppState state = recording(c.first, c.last);
        // A start that none of the forms name, so any write to it shows.
        state.view.window_start = 12345;
        test::FakeHost host;
        EXPECT_FALSE(go_to_date(c.form, state, host)) << c.name;
        EXPECT_EQ(state.view.window_start, 12345) << c.name;
        EXPECT_EQ(host.invalidations, 0) << c.name;
    }
}

TEST(GotoForm, OkAtOnceKeepsTheView) {
    AppState state = recording(mar_1_2012, jun_15_2012_noon);
    // 3723 seconds are 1:02:03, so hours, minutes and seconds all have to survive the way through
    // the texts.
    state.view.window_start = mar_2_2012 + 3723;
    test::FakeHost host;
    EXPECT_TRUE(go_to_date(goto_form_from_view(state.view), state, host));
    EXPECT_EQ(state.view.window_start, mar_2_2012 + 3723);
}

// The default view after opening begins on a whole multiple of its scale, part of a pixel
// before the first row (here 20 years of monthly rows, from 1920). "OK" on what the dialog
// proposes then still jumps, to the first row.
TEST(GotoForm, OkOnTheProposalOfTheWholeFileViewJumps) {
    AppState state;
    test::FakeHost host;
    std::string log = "Datum;Zeit;Temp\n";
    for (int year = 1920; year < 1940; ++year)
        for (int month = 1; month <= 12; ++month)
            log += "01." + std::to_string(100 + month).substr(1) + "." + std::to_string(year) + ";00:00:00;40\n";
    test::open_fixture_log(state, host, log);
    ASSERT_TRUE(state.log.log_file);
    test::RecordingSurface surface;
    render_chart(state, host, surface, Rect{0, 0, host.width, host.height}, 10);
    // Without a start before the first row the test would prove nothing.
    ASSERT_LT(state.view.window_start, state.log.first_instant);

    // Unlike goto_form_from_view, this proposes the first row here; the window start itself would
    // be refused as outside the recording.
    const GotoForm proposal = goto_form_for(state);
    EXPECT_EQ(proposal.date, "01.01.1920");
    EXPECT_EQ(proposal.time, "00:00:00");
    EXPECT_TRUE(go_to_date(proposal, state, host));
    EXPECT_EQ(state.view.window_start, state.log.first_instant);
}

}  // namespace
}  // namespace kurvilo
