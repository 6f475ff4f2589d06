// The window reopens a log edited in its middle and grown since its index was kept: the first
// picture comes from the kept part, the check of the kept bytes runs behind it, and once it ends
// the window is drawn afresh with what an opening from an empty cache shows.
#include "shell/shell.h"

#include "logdata/kept_index.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "support/second_rows.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace kurvilo {
namespace {

struct Window {
    explicit Window(const std::string& path, bool with_kept) {
        ShellSeams seams;
        if (with_kept) seams.log.kept_index_path = kept_index_path;
        shell = std::make_unique<Shell>(state, host, seams);
        shell->start_up({{"/usr/bin/kurvilo", path}, "kurvilo " + path, "/tmp"});
        shell->on_create();
    }
    std::set<std::tuple<int, int, Colour>> paint() {
        test::RecordingSurface surface(800, 560);
        shell->on_paint(surface);
        return test::drawn_pixels(surface.lines);
    }
    AppState state;
    test::FakeHost host;
    std::unique_ptr<Shell> shell;
};

TEST(KeptCheck, TheWindowIsDrawnAfreshWhenTheCheckFindsAnEdit) {
    const std::string text = test::second_rows_header + test::second_rows(0, 100000);
    const std::string path = test::write_temp_file("kept_check.csv", text);
    {
        Window first(path, true);
        first.paint();
        EXPECT_FALSE(first.host.timer_running(kept_check_timer_id)) << "a fresh scan checks nothing";
    }
    test::write_temp_file("kept_check.csv", test::with_middle_row_edited(text) + test::second_rows(100000, 100));

    Window fresh(path, false);
    const auto fresh_picture = fresh.paint();
    Window reopened(path, true);
    const auto first_picture = reopened.paint();
    EXPECT_NE(first_picture, fresh_picture) << "the first picture is drawn from the kept part";
    ASSERT_TRUE(reopened.host.timer_running(kept_check_timer_id));
    const int invalidations = reopened.host.invalidations;
    for (int tick = 0; tick < 2000 && reopened.host.timer_running(kept_check_timer_id); ++tick) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        reopened.shell->on_timer(kept_check_timer_id);
    }
    ASSERT_FALSE(reopened.host.timer_running(kept_check_timer_id)) << "the check ended";
    EXPECT_GT(reopened.host.invalidations, invalidations) << "the window is drawn again";
    EXPECT_EQ(reopened.paint(), fresh_picture);
    EXPECT_EQ(reopened.state.view.value_range, fresh.state.view.value_range) << "the view fitted again";

    // Reopened once more: the index kept after the check stands for the edited log.
    Window again(path, true);
    EXPECT_EQ(again.paint(), fresh_picture);
    EXPECT_FALSE(again.host.timer_running(kept_check_timer_id)) << "an unchanged log needs no check";
}

// Closing the log while its check runs stops the check; nothing of it outlives the log.
TEST(KeptCheck, ClosingTheLogWhileItsCheckRunsStopsIt) {
    const std::string text = test::second_rows_header + test::second_rows(0, 100000);
    const std::string path = test::write_temp_file("kept_check_close.csv", text);
    { Window(path, true).paint(); }
    test::write_temp_file("kept_check_close.csv", text + test::second_rows(100000, 100));
    Window reopened(path, true);
    reopened.paint();
    ASSERT_TRUE(reopened.host.timer_running(kept_check_timer_id));
    reopened.shell->on_destroy();
    EXPECT_FALSE(reopened.host.timer_running(kept_check_timer_id));
    EXPECT_EQ(reopened.state.log.kept_check, nullptr);
}

}  // namespace
}  // namespace kurvilo
