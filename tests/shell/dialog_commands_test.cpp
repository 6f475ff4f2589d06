// The commands that open the viewer's dialogs: what they hand the dialog, and what they do
// around it (the view recorded before going to a date, the repaint after the properties).
#include "shell/commands.h"

#include "shell/shell.h"
#include "test_log.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

class DialogCommands : public ::testing::Test {
protected:
    DialogCommands() : shell(state, host, ShellSeams{}) {}
    // A context-menu point over the legend: the upper row, or the lower one (y - B >= -41).
    void point_at_legend(int x, bool lower_row) {
        shell.shell_state().zoom_anchor_x = x;
        shell.shell_state().context_y = host.height + (lower_row ? -30 : -50);
    }
    AppState state;
    test::FakeHost host;
    Shell shell;
};

TEST_F(DialogCommands, LicenceAndSettingsOpenTheirDialogs) {
    shell.on_command(911);
    shell.on_command(914);
    EXPECT_EQ(host.licence_dialogs, 1);
    EXPECT_EQ(host.settings_dialogs, 1);
}

TEST_F(DialogCommands, GoToDateRecordsTheViewBeforeTheDialog) {
    state.view.window_start = 1000;
    host.goto_dialog_script = [&] {
        state.view.window_start = 5000;  // the dialog's jump
        return true;
    };
    shell.on_command(916);
    EXPECT_EQ(host.goto_dialogs, 1);
    shell.on_command(926);  // "zurück"
    EXPECT_EQ(state.view.window_start, 1000);
}

TEST_F(DialogCommands, GoToDateClosedWithoutAJumpStillRecordsTheView) {
    shell.on_command(916);
    EXPECT_EQ(state.view.history_count, 1);
}

TEST_F(DialogCommands, PropertiesOpenForTheLegendEntryUnderThePoint) {
    test::open_test_log(state, host, 3);  // legend columns of 400 pixels: T1/T2, T3/empty
    state.view.pair_mode = 1;             // the command is not pair-aware
    const int repaints = host.invalidations;
    point_at_legend(100, false);
    shell.on_command(932);
    point_at_legend(100, true);
    shell.on_command(932);
    point_at_legend(500, false);
    shell.on_command(932);
    EXPECT_EQ(host.channel_dialogs, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(host.invalidations, repaints + 3);
}

TEST_F(DialogCommands, PropertiesOnTheEmptyHalfCellOpenNothingButRepaint) {
    test::open_test_log(state, host, 3);
    const int repaints = host.invalidations;
    point_at_legend(500, true);
    shell.on_command(932);
    EXPECT_TRUE(host.channel_dialogs.empty());
    EXPECT_EQ(host.invalidations, repaints + 1);
}

TEST_F(DialogCommands, PropertiesWithoutALogDoNothing) {
    point_at_legend(100, false);
    shell.on_command(932);
    EXPECT_TRUE(host.channel_dialogs.empty());
    EXPECT_EQ(host.invalidations, 0);
}

}  // namespace
}  // namespace kurvilo
