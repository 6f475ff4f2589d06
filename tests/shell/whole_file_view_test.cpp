// The whole-file view as a user meets it after opening, after "g&anze Datei" and with
// "/TOTAL": the newest rows are drawn, and the instant the pointer names over a drawn day line
// is that day's midnight, in the whole-file view and zoomed in.
#include "shell/shell.h"

#include "base/local_time.h"
#include "support/fake_host.h"
#include "support/recording_surface.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace kurvilo {
namespace {

constexpr Colour red = 0x0000FF;
constexpr Pen day_line_pen{PenStyle::solid, 1, 0x000000};

// 100 days of rows an hour apart at 10, but the very last row, which jumps to 50.
std::string hundred_days_with_a_spike_at_the_end() {
    std::string text = "Datum;Zeit;A#000000FF\n";
    for (int day = 0; day < 100; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            char row[64];
            std::snprintf(row, sizeof row, "%02d.%02d.2025;%02d:00:00;%d\n", 1 + day % 28, 1 + day / 28, hour,
                          day == 99 && hour == 23 ? 50 : 10);
            text += row;
        }
    }
    return text;
}

class WholeFileView : public ::testing::Test {
protected:
    WholeFileView() : shell(state, host, ShellSeams{}) {}

    void start(const std::string& log_text, const std::string& command_line_tail = "") {
        const std::string path = test::write_temp_file("log.csv", log_text);
        shell.start_up({{"/usr/bin/kurvilo", path}, "/usr/bin/kurvilo " + path + command_line_tail, "/tmp"});
        shell.on_create();
        ASSERT_NE(state.log.log_file, nullptr);
    }
    test::RecordingSurface paint() {
        test::RecordingSurface surface(host.width, host.height);
        shell.on_paint(surface);
        return surface;
    }
    // The highest point of the red curve (the smallest y) and the x where it lies.
    static std::pair<int, int> top_of_curve(const test::RecordingSurface& surface) {
        std::pair<int, int> top{1 << 20, 0};
        for (const test::RecordedLine& l : surface.lines_in(red)) {
            if (l.y0 < top.first) top = {l.y0, l.x0};
            if (l.y1 < top.first) top = {l.y1, l.x1};
        }
        return top;
    }

    AppState state;
    test::FakeHost host;  // 800 x 560: the plot spans x 100 to 789, its bottom at y 390
    Shell shell;
};

// Full scale 50 from 5: the spike's 50 lies at y = 390 - 370 * 45 / 50 = 57, on the plot's
// last pixel column.
TEST_F(WholeFileView, ASpikeInTheLastRowIsDrawnAfterOpeningAndAfterTheWholeFileCommand) {
    start(hundred_days_with_a_spike_at_the_end());
    EXPECT_EQ(state.view.value_range, 50.0f);
    EXPECT_EQ(top_of_curve(paint()), std::make_pair(57, 789));
    shell.on_char(U'+');
    shell.on_char(U'+');
    shell.on_command(927);  // "g&anze Datei"
    EXPECT_EQ(top_of_curve(paint()), std::make_pair(57, 789));
}

TEST_F(WholeFileView, ASpikeInTheLastRowIsDrawnWithTheTotalOption) {
    start(hundred_days_with_a_spike_at_the_end(), " /TOTAL");
    for (const int width : {800, 1234, 640}) {
        SCOPED_TRACE(width);
        host.width = width;
        shell.on_size(width, host.height);
        EXPECT_EQ(top_of_curve(paint()), std::make_pair(57, width - 11));
    }
}

// Ten days of rows an hour apart: the black day lines mark the midnights.
TEST_F(WholeFileView, ThePointerOnADrawnDayLineReadsThatDaysMidnight) {
    std::string text = "Datum;Zeit;A#000000FF\n";
    for (int hour = 0; hour < 240; ++hour) {
        char row[64];
        std::snprintf(row, sizeof row, "%02d.03.2026;%02d:00:00;%d\n", 1 + hour / 24, hour % 24, hour % 7);
        text += row;
    }
    start(text);
    for (const int zoom_ins : {0, 2, 4}) {
        SCOPED_TRACE(zoom_ins);
        for (int i = 0; i < zoom_ins; ++i) shell.on_char(U'+');
        const test::RecordingSurface surface = paint();
        int day_lines = 0;
        for (const test::RecordedLine& line : surface.lines) {
            if (!(line.pen == day_line_pen) || line.x0 != line.x1 || line.y0 != 390) continue;
            ++day_lines;
            shell.on_pointer_move(line.x0, 200);
            const Instant named = state.view.lookup_instant;
            const LocalTime at = local_time_of(named);
            // The midnight lies in the pixel the line is drawn on: at most one pixel's worth of
            // seconds after the instant named at its left edge.
            const Instant midnight_after = named + static_cast<std::int64_t>(state.view.seconds_per_pixel);
            const LocalTime next = local_time_of(midnight_after);
            EXPECT_TRUE((at.hour == 0 && at.minute == 0 && at.second == 0) || next.day != at.day)
                << "x " << line.x0 << " reads " << at.day << ". " << at.hour << ":" << at.minute << ":" << at.second;
        }
        EXPECT_GE(day_lines, zoom_ins == 0 ? 9 : 1);
    }
}

}  // namespace
}  // namespace kurvilo
