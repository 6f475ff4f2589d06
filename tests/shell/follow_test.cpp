// Following a growing log: a writer appends several rows a second (rows a minute apart, the
// newest one often half written), and every follow step shows the newest complete row at the
// plot's right edge, at every scale and with the channels visible or hidden.
#include "shell/shell.h"

#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace kurvilo
