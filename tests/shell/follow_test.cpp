// Following a growing log: rows that another program appends appear at the next repaint,
// and the refresh timer's End key brings the view to them.
#include "shell/shell.h"

#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kurvilo {
namespace {

TEST(Follow, TheViewFollowsRowsAppendedToTheOpenLog) {
    AppState state;
    test::FakeHost host;
    Shell shell(state, host, ShellSeams{});
    const std::string path = test::write_temp_file("growing.csv", test::log_with_channels(2));
    shell.start_up({{"/usr/bin/kurvilo", path}, "kurvilo " + path, "/tmp"});
    shell.on_create();
    ASSERT_NE(state.log.log_file, nullptr);
    const Instant first = state.log.first_instant;
    ASSERT_EQ(state.log.last_instant, first + 3600);

    std::ofstream(path, std::ios::app) << "12.01.2026;05:00:00;3;4\n";
    state.settings.refresh_s = 1;
    state.view.seconds_per_pixel = 10;
    shell.on_timer(refresh_timer_id);  // the jump still knows only the rows scanned at opening
    test::RecordingSurface surface(800, 560);
    shell.on_paint(surface);  // the repaint reads the new row
    EXPECT_EQ(state.log.last_instant, first + 5 * 3600);

    shell.on_timer(refresh_timer_id);  // the renderer may have narrowed the scale meanwhile
    const auto shown = static_cast<Instant>((800 - 100) * state.view.seconds_per_pixel);
    EXPECT_EQ(state.view.window_start, first + 5 * 3600 - shown);
    EXPECT_GT(state.view.window_start, first + 3600);
}

}  // namespace
}  // namespace kurvilo
