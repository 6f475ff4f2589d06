// The window procedure's frame: start-up order, window creation with the command line's log,
// size changes, the follow step of the refresh timer, destruction and the exit code.
#include "shell/shell.h"

#include "chart/render_chart.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kurvilo {
namespace {

// Seams that note each call, in order.
ShellSeams recording_seams(std::vector<std::string>& calls) {
    // The lambdas keep a reference to the list, so it has to outlive the shell that stores these
    // seams.
    ShellSeams seams;
    seams.load_user_settings = [&calls](AppState& state, Host&) {
        calls.push_back("load user settings");
        // Values that differ from the start-up defaults, so that a test can see whether start-up
        // overwrites them after this call.
        state.settings.font_name = "Arial";
        state.settings.default_unit = "kW";
    };
    seams.log.load_settings = [&calls](AppState& state, Host&, const std::string& path) {
        calls.push_back("load settings '" + path + "'");
        state.settings.font_name = "Arial";
    };
    seams.log.save_settings = [&calls](AppState&, Host&) { calls.push_back("save settings"); };
    seams.load_filter_list = [&calls](AppState&, Host&) { calls.push_back("load filters"); };
    seams.save_filter_list = [&calls](AppState&, Host&) { calls.push_back("save filters"); };
    seams.purge_temp_files = [&calls](AppState&, Host&) { calls.push_back("purge temp files"); };
    return seams;
}

class Lifecycle : public ::testing::Test {
protected:
    Lifecycle() : shell(state, host, recording_seams(calls)) {}

    // Puts the program's own path in front, as in a real argument list. The full line is passed
    // separately because the total option is looked for there, not among the words; a test that
    // wants it has to pass both.
    void start(std::vector<std::string> words, std::string full_line = "kurvilo") {
        words.insert(words.begin(), "/usr/bin/kurvilo");
        shell.start_up({words, std::move(full_line), "/home/anna/logs"});
    }

    // Members are built in this order and destroyed in reverse: the shell comes last because it
    // refers to the three before it.
    std::vector<std::string> calls;
    AppState state;
    test::FakeHost host;
    Shell shell;
};

using Positions = std::map<int, std::pair<int, int>>;
// Button id to left and top edge, for a client height of 560: the tops lie 140, 100, 120 and 120
// pixels above the bottom edge.
const Positions creation_positions = {{918, {20, 420}}, {919, {20, 460}}, {920, {10, 440}}, {921, {30, 440}}};

TEST_F(Lifecycle, StartUpReadsUserSettingsThenResetsFontAndUnitAndLoadsFilters) {
    start({});
    // The order matters: the reset of font and unit comes after the user settings, so the values
    // set by the seam do not survive.
    EXPECT_EQ(calls, (std::vector<std::string>{"load user settings", "load filters"}));
    EXPECT_EQ(state.settings.startup_dir, "/home/anna/logs");
    EXPECT_EQ(state.settings.font_name, "courier new");
    EXPECT_EQ(state.settings.default_unit, "Erl");
    EXPECT_FALSE(shell.shell_state().total_option);
}

TEST_F(Lifecycle, WithoutArgumentsTheWindowIsEmptyAndUserSettingsAreReadTwice) {
    start({});
    shell.on_create();
    EXPECT_EQ(host.title, "keine Datei - Kurvilo");
    EXPECT_EQ(host.status(), "keine Datei geladen!");
    // Comparing the whole map also shows that creation starts no other timer.
    EXPECT_EQ(host.timers, (std::map<int, int>{{refresh_timer_id, 1000}}));
    EXPECT_EQ(host.arrow_buttons, creation_positions);
    // The third call comes from creating the window without a file, the first two from start-up.
    EXPECT_EQ(calls, (std::vector<std::string>{"load user settings", "load filters", "load settings ''"}));
    EXPECT_EQ(state.log.log_file, nullptr);
}

TEST_F(Lifecycle, TheFirstItemIsOpenedAndNamesTheWindow) {
    const std::string path = test::write_temp_file("mit Leerzeichen.csv", test::log_with_channels(2));
    start({path});
    shell.on_create();
    EXPECT_NE(state.log.log_file, nullptr);
    EXPECT_EQ(host.title, path + " - Kurvilo");
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(Lifecycle, AFailedOpeningStillNamesTheWindow) {
    // The first word is taken as the log and its failure reported in one message box; the title is
    // set from the path whether or not the log opened.
    start({"/no/such/folder/x.csv", "k.ini"});
    shell.on_create();
    EXPECT_EQ(state.log.log_file, nullptr);
    EXPECT_EQ(host.title, "/no/such/folder/x.csv - Kurvilo");
    EXPECT_EQ(host.message_boxes.size(), 1u);
}

TEST_F(Lifecycle, ButtonsKeepTheirDistanceFromTheBottomEdge) {
    start({});
    shell.on_create();
    shell.on_size(800, 560);
    EXPECT_EQ(host.arrow_buttons, creation_positions);
    // Tops move down by 140, the growth in height, for instance from 420 to 560. The extra width
    // changes nothing.
    shell.on_size(1000, 700);
    EXPECT_EQ(host.arrow_buttons,
              (Positions{{918, {20, 560}}, {919, {20, 600}}, {920, {10, 580}}, {921, {30, 580}}}));
}

TEST_F(Lifecycle, TotalOptionFitsTheWholeRecordingOnEverySizeChange) {
    const std::string path = test::write_temp_file("log.csv", test::log_with_channels(2));
    // The option is given in capitals here; the test after this one shows that lower case is not
    // accepted.
    start({path}, "/usr/bin/kurvilo " + path + " /TOTAL");
    shell.on_create();
    ASSERT_TRUE(shell.shell_state().total_option);
    // A start far from the recording, so that the size change has something to correct.
    state.view.window_start = 0;
    const int invalidations = host.invalidations;
    shell.on_size(780, 500);  // one hour inside a plot of 670 pixels: 3600 div 670 + 1
    EXPECT_EQ(state.view.window_start, state.log.first_instant);
    EXPECT_EQ(state.view.seconds_per_pixel, 6);
    shell.on_size(3710, 500);  // 3600 pixels: one second a pixel would end on the clipped edge
    EXPECT_EQ(state.view.seconds_per_pixel, 2);
    // The plot is 3601 pixels wide for 3600 seconds, so the scale is worked out in microseconds:
    // 3600000000 div 3601 + 1 = 999723.
    shell.on_size(3711, 500);  // shorter in seconds than the plot is wide: in microseconds
    EXPECT_EQ(state.view.seconds_per_pixel, 0.999723);
    // The fit itself neither asks for a repaint nor records the view, so resizing does not fill
    // the history.
    EXPECT_EQ(host.invalidations, invalidations);
    EXPECT_EQ(state.view.history_count, 0);
}

TEST_F(Lifecycle, WithoutTotalOptionASizeChangeKeepsTheView) {
    const std::string path = test::write_temp_file("log.csv", test::log_with_channels(2));
    start({path}, "/usr/bin/kurvilo " + path + " /total");
    shell.on_create();
    const ViewState before = state.view;
    shell.on_size(780, 500);
    EXPECT_EQ(state.view.seconds_per_pixel, before.seconds_per_pixel);
    EXPECT_EQ(state.view.window_start, before.window_start);
}

// Where every line and text of a drawing lies, to compare two drawings.
using Drawn = std::tuple<std::vector<std::tuple<int, int, int, int>>, std::vector<std::tuple<int, int, std::string>>>;
// Lines and texts are kept in the order they were drawn, so a changed order makes two drawings
// differ as well.
Drawn drawn(const test::RecordingSurface& surface) {
    Drawn d;
    for (const test::RecordedLine& l : surface.lines) std::get<0>(d).emplace_back(l.x0, l.y0, l.x1, l.y1);
    for (const test::RecordedText& t : surface.texts) std::get<1>(d).emplace_back(t.x, t.y, t.text);
    return d;
}

TEST_F(Lifecycle, PaintDrawsTheChartBelowATopMarginAndLeftOfTheButtonColumn) {
    start({});
    shell.on_create();
    test::RecordingSurface empty(800, 560);
    shell.on_paint(empty);  // no log: only the background
    EXPECT_TRUE(empty.lines.empty() && empty.texts.empty() && empty.fills.empty());

    // Opens the log past the shell; painting reads the shared state, so the shell draws it all the
    // same.
    test::open_test_log(state, host, 3);
    test::RecordingSurface painted(800, 560);
    shell.on_paint(painted);
    test::RecordingSurface expected(800, 560);
    render_chart(state, host, expected, Rect{0, 20, 790, 560}, 10);
    // Without this, two empty drawings would count as equal.
    ASSERT_FALSE(painted.lines.empty());
    EXPECT_EQ(drawn(painted), drawn(expected));
}

TEST_F(Lifecycle, RefreshTimerSendsTheEndKeyEveryRefreshSeconds) {
    start({});
    shell.on_create();
    state.log.first_instant = 0;
    state.log.last_instant = 1'000'000;
    // Returns the ticks on which the view followed. The start is set to -1 before each tick, a
    // value that no jump to the end gives with these numbers, so a change shows that the step was
    // taken.
    auto follow_steps_in = [&](int ticks) {
        std::vector<int> at;
        for (int tick = 1; tick <= ticks; ++tick) {
            state.view.window_start = -1;
            shell.on_timer(refresh_timer_id);
            if (state.view.window_start != -1) at.push_back(tick);
        }
        return at;
    };
    state.settings.refresh_s = 3;
    EXPECT_EQ(follow_steps_in(9), (std::vector<int>{3, 6, 9}));
    EXPECT_EQ(state.view.window_start, 1'000'000 - (690 * 360 - 1));  // the end inside the plot

    // Zero turns following off, rather than following on every tick.
    state.settings.refresh_s = 0;
    EXPECT_TRUE(follow_steps_in(10).empty());

    state.settings.refresh_s = 10;
    follow_steps_in(5);
    // The count must be tested for having reached the interval, not for being equal to it, or a
    // count already past 3 would miss it. After the step it starts again, so the next one comes
    // three ticks later, on tick 4.
    state.settings.refresh_s = 3;  // lowered below the count reached: the next tick follows
    EXPECT_EQ(follow_steps_in(4), (std::vector<int>{1, 4}));
}

TEST_F(Lifecycle, DestructionStopsTheTimerClosesTheLogSavesFiltersAndQuitsOnce) {
    const std::string path = test::write_temp_file("log.csv", test::log_with_channels(2));
    start({path});
    shell.on_create();
    // Drops the calls made by start-up and creation, leaving those of the destruction.
    calls.clear();
    shell.on_destroy();
    EXPECT_FALSE(host.timer_running(refresh_timer_id));
    EXPECT_EQ(state.log.log_file, nullptr);
    EXPECT_EQ(host.status(), "keine Datei geladen!");
    EXPECT_EQ(calls, (std::vector<std::string>{"save settings", "save filters"}));
    EXPECT_EQ(host.quit_code, 0);

    // The command leads to the same destruction, which has to notice that it already ran, or
    // settings and filters would be saved a second time.
    shell.on_command(902);  // "&Beenden" after the close box: nothing runs twice
    EXPECT_EQ(calls.size(), 2u);
    // The exit code is handed through, and temporary files are removed only at this point, after
    // the log has been closed.
    EXPECT_EQ(shell.after_loop(host.quit_code), 0);
    EXPECT_EQ(calls.back(), "purge temp files");
}

TEST_F(Lifecycle, QuitCommandRunsTheSameDestruction) {
    start({});
    shell.on_create();
    calls.clear();
    shell.on_command(902);
    // The settings are saved even though no log was open.
    EXPECT_EQ(calls, (std::vector<std::string>{"save settings", "save filters"}));
    EXPECT_EQ(host.quit_code, 0);
    EXPECT_FALSE(host.timer_running(refresh_timer_id));
}

}  // namespace
}  // namespace kurvilo
