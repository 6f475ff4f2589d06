// Following a growing log: a writer appends several rows a second (rows a minute apart, the
// newest one often half written), and every follow step shows the newest complete row at the
// plot's right edge, at every scale and with the channels visible or hidden.
#include "shell/shell.h"

#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace kurvilo {
namespace {

constexpr Colour red = 0x0000FF;

// Whether a line of the curve passes through (x, y): the renderer joins a column's vertical
// runs, so the newest row's point may lie inside a line rather than at its end.
bool drawn_through(const test::RecordingSurface& surface, int x, int y) {
    for (const test::RecordedLine& l : surface.lines_in(red)) {
        if (std::min(l.x0, l.x1) <= x && x <= std::max(l.x0, l.x1) && std::min(l.y0, l.y1) <= y &&
            y <= std::max(l.y0, l.y1))
            return true;
    }
    return false;
}

TEST(Follow, EveryStepShowsTheNewestCompleteRowAtThePlotsRightEdge) {
    struct Case {
        const char* name;
        double seconds_per_pixel;  // 0: the whole-file view of "g&anze Datei"
        bool visible;
    };
    const Case cases[] = {
        {"one second a pixel", 1, true},
        {"a minute a pixel", 60, true},
        {"whole file", 0, true},
        {"no channel visible", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state;
        test::FakeHost host;  // 800 x 560: the plot spans x 100 to 789, its bottom at y 390
        Shell shell(state, host, ShellSeams{});
        test::GrowingLog log;
        log.path = test::write_temp_file(std::string("growing_") + std::to_string(&c - cases) + ".csv",
                                         log.initial(1440));
        shell.start_up({{"/usr/bin/kurvilo", log.path}, "kurvilo " + log.path, "/tmp"});
        shell.on_create();
        ASSERT_NE(state.log.log_file, nullptr);
        if (c.seconds_per_pixel > 0) state.view.seconds_per_pixel = c.seconds_per_pixel;
        for (int i = 0; i < 2; ++i) state.log.channels[i].visible = c.visible ? 1 : 0;
        state.view.value_range = 60;
        state.view.value_offset = 0;
        state.settings.refresh_s = 1;
        const double scale = state.view.seconds_per_pixel;

        // A minute of appending, five rows a second, with a follow step every second.
        for (int second = 0; second < 60; ++second) {
            log.append(5);
            shell.on_timer(refresh_timer_id);
            test::RecordingSurface surface(800, 560);
            shell.on_paint(surface);

            const int newest = log.rows - 1;
            const Instant t = state.log.first_instant + Instant{newest * 60};
            ASSERT_EQ(state.log.last_instant, t) << "after second " << second;
            EXPECT_EQ(state.view.seconds_per_pixel, scale);
            const int x = 100 + static_cast<int>(seconds_of(t - state.view.window_start) / state.view.seconds_per_pixel);
            ASSERT_EQ(x, 789) << "after second " << second;
            const int y = 390 - static_cast<int>(370 * test::GrowingLog::value(newest) / 60);
            if (c.visible) {
                EXPECT_TRUE(drawn_through(surface, x, y)) << "after second " << second;
            } else {
                EXPECT_TRUE(surface.lines_in(red).empty());
            }
        }
    }
}

// A row dated a month ahead comes and goes again: truncated away, the whole log rewritten in
// place, or the log replaced by another file renamed over it (which the viewer then opens). The next follow step shows the
// newest row the log now holds, not the month in between.
TEST(Follow, AfterTheNewestRowWentAwayTheNextStepShowsTheNewestRowLeft) {
    enum class Change { truncated, rewritten, replaced };
#ifdef _WIN32
    // Windows renames nothing over a file that is open.
    const Change changes[] = {Change::truncated, Change::rewritten};
#else
    const Change changes[] = {Change::truncated, Change::rewritten, Change::replaced};
#endif
    for (const Change change : changes) {
        SCOPED_TRACE(static_cast<int>(change));
        AppState state;
        test::FakeHost host;
        Shell shell(state, host, ShellSeams{});
        test::GrowingLog log;
        const std::string start = log.initial(1440);
        log.path = test::write_temp_file("log" + std::to_string(static_cast<int>(change)) + ".csv", start);
        shell.start_up({{"/usr/bin/kurvilo", log.path}, "kurvilo " + log.path, "/tmp"});
        shell.on_create();
        ASSERT_NE(state.log.log_file, nullptr);
        state.settings.refresh_s = 1;
        const Instant newest_today = state.log.last_instant;

        std::ofstream(log.path, std::ios::app | std::ios::binary) << "12.02.2026;00:00:00;1;2\n";
        shell.on_timer(refresh_timer_id);
        ASSERT_EQ(state.log.last_instant, newest_today + 31 * 86400 - 1439 * 60 + 0);

        if (change == Change::truncated) {
            std::filesystem::resize_file(log.path, start.size());
        } else if (change == Change::rewritten) {
            std::ofstream(log.path, std::ios::binary | std::ios::trunc) << start;
        } else {
            std::ofstream(log.path + ".new", std::ios::binary) << start;
            std::filesystem::rename(log.path + ".new", log.path);
        }
        log.append(3);
        shell.on_timer(refresh_timer_id);
        const Instant newest = state.log.first_instant + Instant{(log.rows - 1) * 60};
        EXPECT_EQ(state.log.last_instant, newest);
        test::RecordingSurface surface(800, 560);
        shell.on_paint(surface);
        const int x = 100 + static_cast<int>(seconds_of(newest - state.view.window_start) / state.view.seconds_per_pixel);
        EXPECT_EQ(x, 789);
    }
}

// Another log takes the followed one's place: a file with other channels renamed over it, or the
// log truncated and written anew line by line. While the new file has no complete row yet the
// steps wait quietly; the first step after it opens it as a log of its own and shows it whole:
// its channels, its newest row at the plot's right edge in its own colour, and following goes on.
TEST(Follow, AnotherLogInTheFollowedOnesPlaceIsShownWithItsOwnChannels) {
    const std::string other_header = "Datum;Zeit;Neu#0000FF00#1#V\n";
    const std::string other_rows = "13.01.2026;08:00:00;230\n13.01.2026;08:01:00;240\n13.01.2026;08:02:00;220\n";
    enum class Change { renamed_over, truncated_and_written_anew };
#ifdef _WIN32
    const Change changes[] = {Change::truncated_and_written_anew};  // no rename over an open file
#else
    const Change changes[] = {Change::renamed_over, Change::truncated_and_written_anew};
#endif
    for (const Change change : changes) {
        SCOPED_TRACE(static_cast<int>(change));
        AppState state;
        test::FakeHost host;
        Shell shell(state, host, ShellSeams{});
        test::GrowingLog log;
        log.path = test::write_temp_file("other" + std::to_string(static_cast<int>(change)) + ".csv", log.initial(1440));
        shell.start_up({{"/usr/bin/kurvilo", log.path}, "kurvilo " + log.path, "/tmp"});
        shell.on_create();
        ASSERT_EQ(state.log.channel_count, 2);
        state.view.seconds_per_pixel = 1;
        state.view.value_range = 60;
        state.view.value_offset = 0;
        state.settings.refresh_s = 1;
        log.append(3);
        shell.on_timer(refresh_timer_id);

        if (change == Change::renamed_over) {
            std::ofstream(log.path + ".new", std::ios::binary) << other_header << other_rows;
            std::filesystem::rename(log.path + ".new", log.path);
        } else {
            // Each stage is seen by a follow step of its own; none has a complete row yet.
            const std::string stages[] = {"", other_header.substr(0, 15), other_header};
            for (const std::string& stage : stages) {
                std::ofstream(log.path, std::ios::binary | std::ios::trunc) << stage;
                shell.on_timer(refresh_timer_id);
                test::RecordingSurface surface(800, 560);
                shell.on_paint(surface);
            }
            EXPECT_TRUE(host.message_boxes.empty()) << host.message_boxes.front().text;
            std::ofstream(log.path, std::ios::binary | std::ios::app) << other_rows;
        }
        shell.on_timer(refresh_timer_id);
        test::RecordingSurface surface(800, 560);
        shell.on_paint(surface);

        EXPECT_TRUE(host.message_boxes.empty());
        ASSERT_EQ(state.log.channel_count, 1);
        EXPECT_EQ(state.log.channels[0].name, "Neu");
        EXPECT_EQ(state.log.channels[0].unit, "V");
        EXPECT_EQ(state.settings.refresh_s, 1) << "following goes on";
        const Instant newest = state.log.first_instant + Instant{120};
        EXPECT_EQ(state.log.last_instant, newest);
        const int x = 100 + static_cast<int>(seconds_of(newest - state.view.window_start) / state.view.seconds_per_pixel);
        EXPECT_EQ(x, 789);
        // Shown whole, as a log opened by hand: its volts lie far above the old log's scale.
        EXPECT_LE(state.view.value_offset, 220);
        EXPECT_GE(state.view.value_offset + state.view.value_range, 240);
        const int y = 390 - static_cast<int>(370 * (220 - state.view.value_offset) / state.view.value_range);
        bool drawn = false;
        for (const test::RecordedLine& l : surface.lines_in(0x00FF00))
            drawn = drawn || (std::max(l.x0, l.x1) >= 788 && std::min(l.y0, l.y1) <= y + 1 && std::max(l.y0, l.y1) >= y - 1);
        EXPECT_TRUE(drawn) << "the new channel's newest row";
        EXPECT_TRUE(surface.lines_in(red).empty()) << "nothing of the old channels";

        // The new log grows, and the next step follows it.
        std::ofstream(log.path, std::ios::binary | std::ios::app) << "13.01.2026;08:03:00;225\n";
        shell.on_timer(refresh_timer_id);
        EXPECT_EQ(state.log.last_instant, newest + Instant{60});
        EXPECT_EQ(state.log.channel_count, 1);
    }
}

}  // namespace
}  // namespace kurvilo
