// The command dispatch: which numbers the window takes, and the view commands.
#include "shell/commands.h"

#include "shell/shell.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kurvilo {
namespace {

// Sends menu numbers to a Shell built over a plain AppState and a fake host, then reads the
// results from the state and from what the host recorded. A number must first map to a Command;
// one that maps to nothing has to leave view and host alone. Within a test the state carries over
// from command to command, so later expected values build on earlier ones.
TEST(CommandFromMessage, TakesTheLow16BitsAndIgnoresUnknownNumbers) {
    EXPECT_EQ(command_from_message(901), Command::open);
    EXPECT_EQ(command_from_message(936), Command::save_settings);
    EXPECT_EQ(command_from_message(0x10000 + 909), Command::wider);  // the notification code
    for (const unsigned long ignored : {0ul, 900ul, 903ul, 905ul, 908ul, 937ul, 0x10000ul + 903}) {
        EXPECT_FALSE(command_from_message(ignored).has_value()) << ignored;
    }
}

class Commands : public ::testing::Test {
protected:
    // The window starts 50,000,000 seconds from either end of the log, while 690 pixels at 360
    // seconds cover only 248,400, so these zooms and scrolls stay well inside the recording.
    Commands() : shell(state, host, ShellSeams{}) {
        state.log.first_instant = 0;
        state.log.last_instant = 100'000'000;
        state.view.window_start = 50'000'000;
        state.view.seconds_per_pixel = 360;
    }
    // state and host stand above shell because members are built in this order and shell's
    // constructor takes both.
    AppState state;
    test::FakeHost host;
    Shell shell;
};

TEST_F(Commands, WiderAndNarrowerZoomAtTheFixedAnchor) {
    shell.shell_state().zoom_anchor_x = 77;
    // Halves 360 to 180 and replaces the stale anchor 77.
    shell.on_command(909);
    EXPECT_EQ(shell.shell_state().zoom_anchor_x, 445);  // the middle of the plot, 100 + 690 / 2
    EXPECT_EQ(state.view.seconds_per_pixel, 180);
    shell.on_command(910);
    shell.on_command(910);
    EXPECT_EQ(state.view.seconds_per_pixel, 720);
}

TEST_F(Commands, WiderTwiceThenBackTwiceRestoresTheView) {
    shell.on_command(909);
    shell.on_command(909);
    shell.on_command(926);
    shell.on_command(926);
    EXPECT_EQ(state.view.window_start, 50'000'000);
    EXPECT_EQ(state.view.seconds_per_pixel, 360);
}

TEST_F(Commands, CentreBringsTheContextMenuPointToTheMiddle) {
    shell.shell_state().zoom_anchor_x = 160;  // 60 pixels right of the plot's left edge
    shell.on_command(925);
    EXPECT_EQ(state.view.seconds_per_pixel, 360);
    // -285 pixels at 360 seconds each: the start moves back by 102,600 seconds.
    EXPECT_EQ(state.view.window_start, 50'000'000 + (60 - 345) * 360);  // now 345 pixels in
    EXPECT_EQ(state.view.history_count, 1);
}

TEST_F(Commands, VerticalZoomAndScrollButtons) {
    shell.on_command(912);
    EXPECT_EQ(state.view.value_range, 30);
    shell.on_command(913);
    shell.on_command(913);
    EXPECT_EQ(state.view.value_range, 100);
    // The zooms keep the middle value 30 within a label step; the buttons move by 10 %.
    const double offset = state.view.value_offset;
    // With a range of 100 the middle is offset + 50, so the offset may lie from -30 to -10.
    EXPECT_LE(std::abs(offset + 50 - 30), 10);
    shell.on_command(918);
    EXPECT_EQ(state.view.value_offset, offset + 10);
    shell.on_command(919);
    EXPECT_EQ(state.view.value_offset, offset);
    shell.on_command(920);
    EXPECT_EQ(state.view.window_start, 50'000'000 - 50 * 360 * 7);
    shell.on_command(921);
    EXPECT_EQ(state.view.window_start, 50'000'000);
    // Seven commands, seven recorded views: scrolling counts like zooming.
    EXPECT_EQ(state.view.history_count, 7);
}

TEST_F(Commands, KeyHelpAndIgnoredNumbersDoNothingElse) {
    shell.on_command(915);
    EXPECT_EQ(host.message_boxes.size(), 1u);
    const ViewState before = state.view;
    for (const unsigned long ignored : {903ul, 908ul, 937ul}) shell.on_command(ignored);
    EXPECT_EQ(state.view.window_start, before.window_start);
    EXPECT_EQ(host.invalidations, 0);
}

}  // namespace
}  // namespace kurvilo
