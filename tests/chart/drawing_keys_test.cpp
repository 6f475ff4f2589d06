// A key-down during the whole-file drawing of a large log on one worker ends it within a bound
// of work: the drawing looks at the keyboard after every few thousand rows read and every few
// hundred summaries taken, and reads at most a few pieces ahead. Counted in bytes read between
// looks, not in time, so the bound holds on any machine. Rows appended while the workers draw
// are taken in without touching the index they read.
#include "chart/plot_curves.h"
#include "logdata/appended_rows.h"
#include "logdata/log_file.h"
#include "chart_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace kurvilo::test {
namespace {

// Bytes read at each look at the keyboard.
class CountingHost : public FakeHost {
public:
    bool pump_keyboard() override {
        if (log != nullptr) bytes_at_pumps.push_back(log->bytes_read());
        return FakeHost::pump_keyboard();
    }
    const LogFile* log = nullptr;
    std::vector<std::uint64_t> bytes_at_pumps;
};

constexpr int rows = 300000;

// One row every second, channel A dashed.
std::string large_log() {
    std::string log = "Datum;Zeit;A#000000FF#1#V#1;B#00FF0000\n";
    const std::int64_t start = local_instant(2012, 10, 1);
    for (int i = 0; i < rows; ++i) {
        const std::time_t t = static_cast<std::time_t>(start + i);
        std::tm local{};
        local_tm(t, local);
        char row[96];
        std::snprintf(row, sizeof row, "%d.%d.%d;%d:%02d:%02d;%.3f;%.3f\n", local.tm_mday,
                      local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                      local.tm_sec, 30 + 20 * std::sin(i / 500.0), 10.0 + i % 17);
        log += row;
    }
    return log;
}

struct KeyBench {
    // Without summaries, every row is read.
    explicit KeyBench(bool summaries) {
        open_fixture_log(app, host, large_log());
        app.curve_reading.use_summaries = summaries;
        EXPECT_TRUE(app.log.log_file);
        host.log = app.log.log_file.get();
        app.curve_reading.workers = 1;
        row_bytes = static_cast<double>(app.log.log_file->file_size()) / rows;
    }
    std::uint64_t render() {
        host.bytes_at_pumps.clear();
        host.keyboard_pumps = 0;
        const std::uint64_t before = app.log.log_file->bytes_read();
        RecordingSurface surface;
        render_chart(app, host, surface, window_frame, 10);
        for (std::uint64_t& bytes : host.bytes_at_pumps) bytes -= before;
        return app.log.log_file->bytes_read() - before;
    }
    // Rows read at most between two looks: those of one look, and the pieces the worker walks
    // meanwhile, up to four ahead of the drawing and those handed out as the drawing takes
    // pieces in (eight in all).
    double bound_bytes() const { return (rows_per_keyboard_pump + 8 * 2048 + 256) * row_bytes; }

    AppState app;
    CountingHost host;
    double row_bytes = 0;
};

TEST(DrawingKeys, EveryRowReadLooksAtTheKeyboardOftenAndAKeyEndsTheDrawing) {
    KeyBench bench(false);  // the whole file in view, every row read
    const std::uint64_t whole = bench.render();
    ASSERT_GT(whole, bench.app.log.log_file->file_size() / 2);
    ASSERT_GE(bench.host.bytes_at_pumps.size(), 10u);
    std::uint64_t previous = 0;
    for (const std::uint64_t bytes : bench.host.bytes_at_pumps) {
        EXPECT_LE(static_cast<double>(bytes - previous), bench.bound_bytes());
        previous = bytes;
    }

    bench.host.key_down_at_pump = 3;
    const std::uint64_t stopped = bench.render();
    EXPECT_EQ(bench.host.keyboard_pumps, 3);
    EXPECT_LE(static_cast<double>(stopped), 3 * bench.bound_bytes());
    EXPECT_EQ(bench.host.status(), "bereit");
}

TEST(DrawingKeys, SummariesOfTheWholeFileAreTakenInPiecesWithLooksBetween) {
    KeyBench bench(true);
    const std::uint64_t whole = bench.render();
    // Only the blocks at column edges are read (in a log this small, most of them).
    EXPECT_LT(whole, bench.app.log.log_file->file_size() * 3 / 4);
    ASSERT_GE(bench.host.keyboard_pumps, 2);
    bench.host.key_down_at_pump = 1;
    const std::uint64_t stopped = bench.render();
    EXPECT_EQ(bench.host.keyboard_pumps, 1);
    // The stretches of the view are handed out at once, so the worker may have walked much of
    // it by the first look; after the key it ends the piece at hand and no more.
    ASSERT_EQ(bench.host.bytes_at_pumps.size(), 1u);
    EXPECT_LE(static_cast<double>(stopped - bench.host.bytes_at_pumps.front()), bench.bound_bytes());
}

// The follow step's timer and the End key are handled during a drawing, while its workers read
// the row index: they take in rows appended meanwhile by reading past the index, which stays
// as it is until the next drawing reads them in.
class AppendingHost : public FakeHost {
public:
    bool pump_keyboard() override {
        if (app != nullptr && !appended) {
            appended = true;
            LogFile& log = *app->log.log_file;
            const std::uint64_t indexed = log.row_index().indexed_end();
            std::FILE* out = std::fopen(path.c_str(), "ab");
            std::fputs("5.10.2012;0:00:00;1.000;2.000\n5.10.2012;0:00:05;3.000;4.000\n", out);
            std::fclose(out);
            take_in_appended_rows(app->log, ';');
            index_kept = log.row_index().indexed_end() == indexed;
        }
        return FakeHost::pump_keyboard();
    }
    AppState* app = nullptr;
    std::string path;
    bool appended = false;
    bool index_kept = false;
};

TEST(DrawingKeys, RowsAppendedDuringADrawingAreTakenInPastTheIndexItsWorkersRead) {
    AppState app;
    AppendingHost host;
    host.path = open_fixture_log(app, host, large_log(), "growing.csv").string();
    ASSERT_TRUE(app.log.log_file);
    app.curve_reading.workers = 2;
    host.app = &app;
    RecordingSurface surface;
    render_chart(app, host, surface, window_frame, 10);
    ASSERT_TRUE(host.appended);
    EXPECT_TRUE(host.index_kept);
    EXPECT_EQ(app.log.last_instant, local_instant(2012, 10, 5) + 5);
    // The next drawing reads them into the index.
    host.app = nullptr;
    render_chart(app, host, surface, window_frame, 10);
    EXPECT_EQ(app.log.log_file->row_index().indexed_end(), app.log.log_file->file_size());
}

}  // namespace
}  // namespace kurvilo::test
