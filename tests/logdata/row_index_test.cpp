// The sparse row index against a read from the first line: the first row at or after an
// instant and the row before it, for sorted and unsorted logs, a log that grew, and one that
// shrank or was rewritten while it was open.
#include "logdata/row_index.h"

#include "logdata/log_file.h"
#include "logdata/row_parse.h"
#include "logdata/span_and_extremes.h"
#include "open_log_bench.h"
#include "support/portable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace kurvilo {
namespace {

using test::local_instant;
using test::LogBench;

constexpr char separator = ';';

// What a reader finds for instant t: the text of the first row at or after it (as the value
// lookup reads, header included) and of the row before it (as the curve plotting reads: the
// first data row when that one already lies at or after t). "-" for none.
struct Found {
    std::string first_at_or_after = "-";
    std::string anchor = "-";
    bool operator==(const Found&) const = default;
};

std::string first_at_or_after(LogFile& log, Instant t) {
    LineRead read;
    Instant instant;
    do {
        read = log.read_line();
        instant = row_instant(read.text, separator).value_or(before_every_instant);
    } while (instant < t && !read.reached_end);
    return read.reached_end ? "-" : std::string(read.text);
}

std::string anchor(LogFile& log, Instant t, bool at_header) {
    if (at_header) log.read_line();
    std::string found = "-";
    bool first_row = true;
    for (;;) {
        const LineRead read = log.read_line();
        if (read.reached_end) break;
        if (row_instant(read.text, separator) >= t) {
            if (first_row) found = read.text;
            break;
        }
        found = read.text;
        first_row = false;
    }
    return found;
}

Found from_first_line(LogFile& log, Instant t) {
    Found found;
    log.rewind();
    found.first_at_or_after = first_at_or_after(log, t);
    log.rewind();
    found.anchor = anchor(log, t, true);
    return found;
}

Found through_index(LogFile& log, Instant t) {
    Found found;
    seek_for_instant(log, t, separator);
    found.first_at_or_after = first_at_or_after(log, t);
    found.anchor = anchor(log, t, seek_for_instant(log, t, separator));
    return found;
}

std::string row(std::int64_t t, int value) {
    char date[64];
    const std::time_t tt = t;
    std::tm tm{};
    test::local_tm(tt, tm);
    std::strftime(date, sizeof date, "%d.%m.%Y;%H:%M:%S", &tm);
    return std::string(date) + ";" + std::to_string(value) + "\n";
}

const Instant start = local_instant(2012, 10, 20);

// Rows a minute apart; unsorted: some jump back by up to a day, some have no readable date.
std::string make_log(int rows, bool unsorted, unsigned seed, Instant from = start) {
    std::mt19937 random(seed);
    std::string log = "Datum;Zeit;A\n";
    for (int i = 0; i < rows; ++i) {
        std::int64_t t = whole_seconds(from) + 60 * i;
        if (unsorted && random() % 50 == 0) t -= static_cast<std::int64_t>(random() % 86400);
        if (unsorted && random() % 500 == 0) {
            log += "garbage without a date\n";
            continue;
        }
        if (unsorted && random() % 3000 == 0) t += 86400 * 30;  // a row far ahead of the rest
        log += row(t, i);
    }
    return log;
}

void expect_index_reads_as_first_line(LogFile& log, Instant from, Instant to, unsigned seed) {
    std::mt19937_64 random(seed);
    const std::int64_t from_s = whole_seconds(from), to_s = whole_seconds(to);
    std::uniform_int_distribution<std::int64_t> instant(from_s - 3600, to_s + 3600);
    std::vector<Instant> probes = {-5, -1, 0, from, from + 1, to, to + 86400 * 40};
    for (int i = 0; i < 300; ++i) probes.push_back(instant(random));
    for (int i = 0; i < 50; ++i) probes.push_back(from + 60 * static_cast<std::int64_t>(random() % ((to_s - from_s) / 60)));
    // The instants where a block starts or the latest before it: where an off-by-one would show.
    seek_for_instant(log, from, separator);
    const RowIndex& index = log.row_index();
    for (std::size_t b = 0; b < index.blocks().size(); ++b) {
        const Instant latest = index.blocks()[b].latest_before;
        log.seek(index.blocks()[b].offset);
        const Instant first = row_instant(log.read_line().text, separator).value_or(before_every_instant);
        for (Instant t : {latest - 1, latest, latest + 1, first - 1, first, first + 1}) probes.push_back(t);
    }
    for (Instant t : probes) {
        const Found expected = from_first_line(log, t);
        ASSERT_EQ(through_index(log, t), expected) << "t = " << t;
    }
}

TEST(RowIndex, SortedAndUnsortedLogsReadAsFromTheFirstLine) {
    for (bool unsorted : {false, true}) {
        SCOPED_TRACE(unsorted ? "unsorted" : "sorted");
        LogBench bench;
        const int rows = 30000;
        bench.open(make_log(rows, unsorted, 11));
        ASSERT_TRUE(bench.app.log.log_file);
        LogFile& log = *bench.app.log.log_file;
        EXPECT_GE(log.row_index().blocks().size(), 7u) << "the range scan built the index";
        expect_index_reads_as_first_line(log, start, start + 60 * rows, 1);
        scan_rows(log, 1, separator, 5);  // the index as a scan on several threads builds it
        expect_index_reads_as_first_line(log, start, start + 60 * rows, 6);
    }
}

TEST(RowIndex, AGrownLogIsReadOnFromTheIndexedEnd) {
    LogBench bench;
    bench.open(make_log(10000, true, 12));
    LogFile& log = *bench.app.log.log_file;
    const std::uint64_t indexed = log.row_index().indexed_end();
    std::FILE* writer = std::fopen(bench.path.c_str(), "ab");
    const std::string more = make_log(20000, true, 13, start + 60 * 10000);
    std::fputs(more.substr(more.find('\n') + 1).c_str(), writer);
    std::fputs("21.10.2012;00:00:00;5", writer);  // a row still being written
    std::fclose(writer);
    EXPECT_TRUE(log.row_index().matches(log, separator)) << "grown, not rewritten";
    seek_for_instant(log, start, separator);
    EXPECT_GT(log.row_index().indexed_end(), indexed);
    EXPECT_GE(log.row_index().blocks().size(), 7u);
    expect_index_reads_as_first_line(log, start, start + 60 * 30000, 2);
}

TEST(RowIndex, AShrunkOrRewrittenLogIsIndexedAgain) {
    LogBench bench;
    bench.open(make_log(30000, false, 14));
    LogFile& log = *bench.app.log.log_file;
    // Truncated in the middle of a row.
    std::filesystem::resize_file(bench.path, std::filesystem::file_size(bench.path) / 2 + 7);
    EXPECT_FALSE(log.row_index().matches(log, separator));
    expect_index_reads_as_first_line(log, start, start + 60 * 30000, 3);

    // Rewritten in place with other rows of the same length: a day later, in reverse order.
    std::string rewritten = "Datum;Zeit;A\n";
    for (int i = 29999; i >= 0; --i) rewritten += row(whole_seconds(start) + 86400 + 60 * i, i);
    test::write_file(bench.path, make_log(30000, false, 14));
    seek_for_instant(log, start, separator);
    test::write_file(bench.path, rewritten);
    EXPECT_FALSE(log.row_index().matches(log, separator));
    expect_index_reads_as_first_line(log, start + 86400, start + 86400 + 60 * 30000, 4);
}

TEST(RowIndex, ASeparatorChangeIndexesAgain) {
    LogBench bench;
    bench.open(make_log(9000, false, 15));
    LogFile& log = *bench.app.log.log_file;
    EXPECT_TRUE(log.row_index().matches(log, ';'));
    EXPECT_FALSE(log.row_index().matches(log, ','));
}

TEST(RowIndex, ALogOpenedWithoutAScanIsIndexedOnFirstUse) {
    LogBench bench;
    test::write_file(bench.dir.file("plain.csv"), make_log(12000, true, 16));
    auto log = LogFile::open(bench.dir.file("plain.csv"));
    expect_index_reads_as_first_line(*log, start, start + 60 * 12000, 5);
}

}  // namespace
}  // namespace kurvilo
