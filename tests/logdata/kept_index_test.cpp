// The kept row index: reopening an unchanged log takes it instead of reading the log, with the
// results and the chart of a fresh scan; a log changed in place (same size and time), grown,
// shrunk or replaced is told apart; a damaged, cut or foreign kept file is passed over.
#include "chart/render_chart.h"
#include "logdata/kept_index.h"
#include "logdata/log_file.h"
#include "platform/binary_file.h"
#include "shell/log_opening.h"
#include "support/fake_host.h"
#include "support/portable.h"
#include "support/recording_surface.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <string>
#include <thread>

namespace kurvilo::test {
namespace {

// One row a second, i counting seconds from 1.10.2012 00:00:00: i = 90000 gives
// 2.10.2012;01:00:00. Equal arguments give equal text, which the shrinking test needs to work out
// where a row ends. Without lift, the first value stays between 10 and 30 and so takes nine
// characters.
std::string rows_from(int first, int count, double lift = 0) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        // Six decimals, as the converter writes them.
        char row[128];
        // The text made by to_string lives until the end of this whole statement, so its c_str()
        // is still good while snprintf copies it. Every 2999th row, row 0 included, holds a cell
        // that is not a number.
        std::snprintf(row, sizeof row, "%d.10.2012;%02d:%02d:%02d;%.6f;%s\n", 1 + i / 86400, i / 3600 % 24,
                      i / 60 % 60, i % 60, lift + 20 + 10 * std::sin(i / 900.0),
                      i % 2999 == 0 ? "1.#IND00" : std::to_string(i % 50 + 0.5).c_str());
        text += row;
    }
    return text;
}

const std::string header = "Datum;Zeit;A#000000FF;B#00FF0000\n";

// Rows of eight channels, whose summaries are large enough to be left in the kept file.
const std::string wide_header = "Datum;Zeit;A;B;C;D;E;F;G;H\n";

std::string wide_rows_from(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        char row[256];
        std::snprintf(row, sizeof row, "%d.10.2012;%02d:%02d:%02d", 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60);
        text += row;
        for (int c = 0; c < 8; ++c) {
            const double value = c % 3 == 2 ? ((i / (300 + 40 * c)) % 2 == 0 ? 5.0 : -5.0)
                                            : 10 * c + 10 * std::sin(i / (200.0 + 90 * c));
            std::snprintf(row, sizeof row, i % (40009 + c) == 0 ? ";-" : ";%.6f", 1000 + value);
            text += row;
        }
        text += '\n';
    }
    return text;
}

struct Outcome {
    Instant first = 0, last = 0, window_start = 0;
    double seconds_per_pixel = 0;
    float value_range = 0, value_offset = 0;
    std::uint64_t bytes_read = 0;
    std::size_t summary_memory = 0;  // bytes the summaries take in memory after the first picture
    std::vector<RecordedLine> lines;
    std::vector<RecordedLine> first_lines;  // the picture before the kept bytes were checked
    bool checked = false;                   // a check of kept bytes ran after the first picture
};

struct KeptBench {
    KeptBench() {
        // TEMP must be set before kept_file() or an opening asks for the kept file's path, so that
        // the path is sought with the scratch folder in force.
        env.set("TEMP", dir.path());
        env.set("TMP", std::nullopt);
        log = dir.file("log.csv");
        write_file(log, header + rows_from(0, 120000));
        kept_seams.kept_index_path = kept_index_path;
    }

    // Opened as the window opens it: the first picture, then the check of a grown log's kept
    // bytes, and the picture after it.
    Outcome open(bool with_kept) {
        AppState app;
        FakeHost host;
        const LogSeams& seams = with_kept ? kept_seams : LogSeams{};
        note_kept_file();
        open_log(app, host, log, seams);
        Outcome out;
        if (!app.log.log_file) return out;
        out.bytes_read = app.log.log_file->bytes_read();
        {
            RecordingSurface surface;
            render_chart(app, host, surface, Rect{0, 20, 790, 600}, 10);
            out.first_lines = surface.lines;
        }
        out.summary_memory = app.log.log_file->row_index().summaries().memory_bytes();
        const std::uint64_t before_check = app.log.log_file->bytes_read();
        out.checked = start_kept_check(app);
        if (out.checked) {
            EXPECT_TRUE(read_file(kept_file()) == kept_before) << "nothing written before the check";
            EXPECT_TRUE(end_kept_check(app, host, seams, true));
        }
        out.bytes_read += app.log.log_file->bytes_read() - before_check;
        out.first = app.log.first_instant;
        out.last = app.log.last_instant;
        out.window_start = app.view.window_start;
        out.seconds_per_pixel = app.view.seconds_per_pixel;
        out.value_range = app.view.value_range;
        out.value_offset = app.view.value_offset;
        RecordingSurface surface;
        render_chart(app, host, surface, Rect{0, 20, 790, 600}, 10);
        out.lines = surface.lines;
        return out;
    }

    // Opened with the kept index, the log gives what a fresh scan gives; the bytes read.
    std::uint64_t expect_fresh_results(const std::string& what) {
        const Outcome kept = open(true);
        const Outcome fresh = open(false);
        EXPECT_EQ(kept.first, fresh.first) << what;
        EXPECT_EQ(kept.last, fresh.last) << what;
        EXPECT_EQ(kept.window_start, fresh.window_start) << what;
        EXPECT_EQ(kept.seconds_per_pixel, fresh.seconds_per_pixel) << what;
        EXPECT_EQ(kept.value_range, fresh.value_range) << what;
        EXPECT_EQ(kept.value_offset, fresh.value_offset) << what;
        // A grown index has its blocks elsewhere, so the lines may be cut differently.
        EXPECT_EQ(drawn_pixels(kept.lines), drawn_pixels(fresh.lines)) << what;
        return kept.bytes_read;
    }
    bool read_afresh(std::uint64_t bytes) const { return bytes > std::filesystem::file_size(log) / 2; }

    std::string kept_file() const { return *kept_index_path(log); }
    // The kept file as the last opening left it.
    void note_kept_file() {
        std::error_code missing;
        kept_before = std::filesystem::exists(kept_file(), missing) ? read_file(kept_file()) : std::string();
    }
    std::string kept_before;

    // Declared before env, the folder outlives the guard whose TEMP names it.
    ScratchDir dir;
    EnvGuard env;
    std::string log;
    LogSeams kept_seams;
};

TEST(KeptIndex, ReopeningAnUnchangedLogTakesTheKeptIndexWithTheResultsOfAScan) {
    KeptBench bench;
    const Outcome first = bench.open(true);
    ASSERT_TRUE(std::filesystem::exists(bench.kept_file()));
    EXPECT_LE(std::filesystem::file_size(bench.kept_file()), std::filesystem::file_size(bench.log) / 50);
    const Outcome again = bench.open(true);
    EXPECT_LT(again.bytes_read, first.bytes_read / 4) << "the log is not read again";
    bench.expect_fresh_results("unchanged");
#ifndef _WIN32
    const std::filesystem::path folder = std::filesystem::path(bench.kept_file()).parent_path();
    // The mask leaves only the bits of group and others: a folder with mode 0700 passes, one with
    // 0750 fails.
    EXPECT_EQ(std::filesystem::status(folder).permissions() &
                  (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
#endif
}

TEST(KeptIndex, ChangedGrownShrunkAndReplacedLogsAreToldApart) {
    KeptBench bench;
    bench.open(true);
    // A value in the last row changed in place: same size, same time.
    {
        const auto time = std::filesystem::last_write_time(bench.log);
        std::string text = read_file(bench.log);
        const std::size_t cell = text.rfind(';', text.rfind(';') - 1) + 1;  // A's cell in the last row
        text.replace(cell, 9, "99.999999");
        write_file(bench.log, text);
        std::filesystem::last_write_time(bench.log, time);
        EXPECT_TRUE(bench.read_afresh(bench.expect_fresh_results("changed in place")));
    }
    bench.open(true);
    {
        std::ofstream(bench.log, std::ios::binary | std::ios::app) << rows_from(120000, 3000, 100);
        // The kept part is read once, to check that every byte of it is still what was indexed.
        const Outcome grown = bench.open(true);
        EXPECT_LT(grown.bytes_read, std::filesystem::file_size(bench.log) * 5 / 4) << "checked, then read on";
        bench.expect_fresh_results("grown");
    }
    bench.open(true);
    std::filesystem::resize_file(bench.log, header.size() + rows_from(0, 90000).size());
    EXPECT_TRUE(bench.read_afresh(bench.expect_fresh_results("shrunk")));
    bench.open(true);
    write_file(bench.log, header + rows_from(5000, 120000, -30));
    EXPECT_TRUE(bench.read_afresh(bench.expect_fresh_results("replaced")));
}

TEST(KeptIndex, SummariesLeftInTheKeptFileDrawAsAFreshScanBeforeAndAfterTheLogGrows) {
    KeptBench bench;
    write_file(bench.log, wide_header + wide_rows_from(0, 100000));
    const Outcome first = bench.open(true);
    ASSERT_TRUE(std::filesystem::exists(bench.kept_file()));
    const Outcome again = bench.open(true);
    // Where a file may not stay open (Windows), the summaries are read into memory instead.
    if (BinaryFile::may_stay_open()) {
        EXPECT_LT(again.summary_memory, first.summary_memory / 2) << "the large summaries stay in the kept file";
    }
    bench.expect_fresh_results("unchanged");
    // Rows appended go into memory after the kept ones; more than a sixteenth more write the
    // kept file again from both, and the next opening takes that.
    for (const int appended : {3000, 20000}) {
        std::ofstream(bench.log, std::ios::binary | std::ios::app) << wide_rows_from(100000 + 3000 * (appended / 20000), appended);
        bench.expect_fresh_results("grown by " + std::to_string(appended));
        const std::uint64_t read = bench.expect_fresh_results("grown by " + std::to_string(appended) + ", reopened");
        if (appended == 20000) {
            EXPECT_LT(read, std::filesystem::file_size(bench.log) / 4) << "the kept file written again is taken";
        }
    }
}

TEST(KeptIndex, DamagedCutAndForeignKeptFilesArePassedOver) {
    KeptBench bench;
    bench.open(true);
    const std::string kept = read_file(bench.kept_file());
    ASSERT_GT(kept.size(), 100u);
    std::string damaged = kept;
    damaged[damaged.size() / 2] ^= 0x55;
    // The same bytes under the version before: the magic text's last digit one lower.
    std::string older = kept;
    ASSERT_EQ(older.substr(0, 5), "KVIDX");
    --older[7];
    const std::string cases[][2] = {
        {"damaged", damaged},
        {"of an older version", older},
        {"cut", kept.substr(0, kept.size() / 2)},
        {"its last byte cut", kept.substr(0, kept.size() - 1)},
        {"a byte appended", kept + "x"},
        {"only its header", kept.substr(0, 16)},
        {"foreign", std::string(5000, 'x')},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : cases) {
        write_file(bench.kept_file(), bytes);
        const Outcome taken = bench.open(true);
        EXPECT_GT(taken.bytes_read, std::filesystem::file_size(bench.log) / 2) << name << ": scanned afresh";
        bench.expect_fresh_results(name);
    }
}

// Kept files go when unused for 30 days, and beyond 1 GB in all the least recently used first;
// taking a kept file counts as its use, and other files in the folder stay.
TEST(KeptIndex, UnusedAndLeastRecentlyUsedKeptFilesArePurged) {
    KeptBench bench;
    bench.open(true);
    const std::string taken = bench.kept_file();
    const std::filesystem::path folder = std::filesystem::path(taken).parent_path();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t day = 86400;
    struct File {
        const char* name;
        std::uint64_t size;
        std::int64_t used_days_ago;
        bool stays;
    };
    const File files[] = {
        {"index-0000000000000001.kvi", 1000, 40, false},              // unused for 40 days
        {"index-0000000000000002.kvi", 600'000'000, 3, false},        // beyond 1 GB, used longest ago
        {"index-0000000000000003.kvi", 600'000'000, 2, true},
        {"index-0000000000000004.kvi.new", 1000, 31, false},          // a write left behind
        {"notes.txt", 1000, 400, true},                               // not a kept file
    };
    for (const File& f : files) {
        const std::string path = (folder / f.name).string();
        write_file(path, "");
        std::filesystem::resize_file(path, f.size);  // sparse: no disk taken
        ASSERT_TRUE(set_file_times(path, now - f.used_days_ago * day, now - f.used_days_ago * day));
    }
    // The log's own kept file, written 50 days ago, is taken now: that is a use.
    ASSERT_TRUE(set_file_times(taken, now - 50 * day, now - 50 * day));
    bench.open(true);
    purge_kept_indexes(365 * day);
    for (const File& f : files) EXPECT_EQ(std::filesystem::exists(folder / f.name), f.stays) << f.name;
    EXPECT_TRUE(std::filesystem::exists(taken));
    // A shorter expiry of the temporary files takes them too.
    purge_kept_indexes(day);
    EXPECT_FALSE(std::filesystem::exists(folder / files[2].name));
    EXPECT_TRUE(std::filesystem::exists(taken));
}

// Every kept file is checked against a fresh reading of its log: the pixels of the chart drawn
// from it are those of a chart from an empty cache.
void expect_chart_of_a_fresh_read(KeptBench& bench, const std::string& what) {
    const Outcome kept = bench.open(true);
    const Outcome fresh = bench.open(false);
    EXPECT_EQ(drawn_pixels(kept.lines), drawn_pixels(fresh.lines)) << what;
    EXPECT_EQ(kept.last, fresh.last) << what;
}

// A cell in the middle of the log edited, and rows appended, both before the log is opened
// again: its size and times changed, and the kept index does not stand for the edited rows.
// The first picture comes from the kept part; the check that follows it finds the edit, and
// the chart is drawn afresh. The kept file is not written back with the old summaries either.
TEST(KeptIndex, AnEditInTheMiddleOfAGrownLogIsSeen) {
    for (const int appended : {100, 20000}) {  // below and above a sixteenth of the log
        SCOPED_TRACE(appended);
        KeptBench bench;
        bench.open(true);
        std::string text = read_file(bench.log);
        const std::size_t middle = text.find('\n', text.size() / 2) + 1;
        const std::size_t cell = text.find(';', text.find(';', middle) + 1) + 1;
        text.replace(cell, 2, "95");  // A jumps to the top of the chart in one row
        write_file(bench.log, text + rows_from(120000, appended));
        const Outcome reopened = bench.open(true);
        const Outcome fresh = bench.open(false);
        ASSERT_TRUE(reopened.checked);
        EXPECT_NE(drawn_pixels(reopened.first_lines), drawn_pixels(fresh.lines))
            << "the first picture is drawn from the kept part, before the check";
        EXPECT_EQ(drawn_pixels(reopened.lines), drawn_pixels(fresh.lines)) << "drawn afresh after the check";
        EXPECT_EQ(reopened.last, fresh.last);
        EXPECT_EQ(reopened.value_range, fresh.value_range) << "the view fitted again";
        EXPECT_EQ(reopened.value_offset, fresh.value_offset);
        expect_chart_of_a_fresh_read(bench, "second reopen");
    }
}

// A same-size edit whose modification time is set back (touch -d, or an edit within the clock's
// tick): the change time tells. The test leaves more than 20 ms between the writes.
TEST(KeptIndex, ASameSizeEditWithItsTimeSetBackIsSeen) {
#ifdef _WIN32
    GTEST_SKIP() << "the C library of Windows shows no change time (its st_ctime is the creation time)";
#endif
    KeptBench bench;
    bench.open(true);
    const auto time = std::filesystem::last_write_time(bench.log);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::string text = read_file(bench.log);
    const std::size_t middle = text.find('\n', text.size() / 2) + 1;
    const std::size_t cell = text.find(';', text.find(';', middle) + 1) + 1;
    text.replace(cell, 2, "95");
    {
        std::fstream out(bench.log, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(static_cast<std::streamoff>(cell));
        out << "95";
    }
    std::filesystem::last_write_time(bench.log, time);
    expect_chart_of_a_fresh_read(bench, "same size, same time");
}

}  // namespace
}  // namespace kurvilo::test
