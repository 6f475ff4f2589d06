// The row pass read in parts on several threads against one pass from the first line, also
// when a grown log is read on: the same span, extremes and row count, and an index whose every
// block is true of the file; each channel's extremes over a span of time, from the summaries,
// as row by row.
#include "logdata/span_and_extremes.h"

#include "logdata/channel_extremes.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"
#include "logdata/row_summary.h"
#include "support/portable.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>

namespace kurvilo {
namespace {

// Rows with gaps, rows out of order, invalid and empty cells, decimal commas, lines longer than
// a read, blank lines, garbage and carriage returns; a last row without line feed.
std::string messy_log(unsigned seed, int rows) {
    std::mt19937 random(seed);
    std::string log = "Datum;Zeit;A;B;C\r\n";
    for (int i = 0; i < rows; ++i) {
        const int day = 1 + static_cast<int>(random() % 28), hour = static_cast<int>(random() % 24);
        switch (random() % 40) {
        case 0: log += "\n"; break;
        case 1: log += "garbage;;;\n"; break;
        case 2:
            log += std::to_string(day) + ".3.2013;" + std::to_string(hour) + ":00:00;" + std::string(70000, '1') + "\n";
            break;
        case 3: log += "1.1.2013;0:0:0;1.#IND00;-1.#IND00;\n"; break;
        default:
            log += std::to_string(day) + "." + std::to_string(1 + random() % 12) + ".2013;" +
                   std::to_string(hour) + ":" + std::to_string(random() % 60) + ":00;" +
                   std::to_string(static_cast<int>(random() % 2000) - 1000) + "," + std::to_string(random() % 100) +
                   ";" + std::to_string(random() % 50) + ";x\r\n";
        }
    }
    return log + "9.9.2013;9:9:9;99999";
}

struct SequentialRead {
    std::uint64_t number;
    Instant latest_before;  // of every read before this one
};

// Every read of one pass from the first line, by its offset.
std::map<std::uint64_t, SequentialRead> reads_by_offset(LogFile& log) {
    std::map<std::uint64_t, SequentialRead> reads;
    log.rewind();
    Instant latest = -1;
    std::uint64_t number = 0;
    for (LineRead read = log.read_line(); !read.reached_end; read = log.read_line()) {
        reads[read.offset] = {number++, latest};
        if (const auto t = row_instant(read.text, ';')) latest = std::max(latest, *t);
    }
    return reads;
}

// Every block of the index is true of the reads of one pass, and the finest summaries cover
// every read once, in file order.
void expect_index_of(LogFile& log, const std::map<std::uint64_t, SequentialRead>& reads) {
    const RowIndex& index = log.row_index();
    ASSERT_GT(index.blocks().size(), 5u);
    for (const RowIndex::Block& block : index.blocks()) {
        const auto prior = reads.find(block.prior_offset);
        const auto at = reads.find(block.offset);
        ASSERT_NE(prior, reads.end());
        ASSERT_NE(at, reads.end());
        EXPECT_EQ(prior->second.number, block.prior_read);
        EXPECT_EQ(at->second.number, block.prior_read + 1);
        EXPECT_EQ(at->second.latest_before, block.latest_before);
    }
    const auto& spans = index.summaries().level(0).spans;
    ASSERT_FALSE(spans.empty());
    std::uint64_t covered = 0;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        ASSERT_TRUE(reads.contains(spans[k].offset));
        if (k > 0) {
            ASSERT_EQ(spans[k].offset, spans[k - 1].end) << "block " << k;
        }
        covered += spans[k].reads;
    }
    EXPECT_EQ(spans[0].offset, reads.begin()->first);
    EXPECT_EQ(spans.back().end, index.indexed_end());
    EXPECT_EQ(covered, reads.size());
}

TEST(ScanRows, PartsOnThreadsGiveWhatOnePassGives) {
    test::ScratchDir dir;
    for (unsigned seed : {1u, 2u, 3u}) {
        test::write_file(dir.file("log.csv"), messy_log(seed, 40000));
        auto log = LogFile::open(dir.file("log.csv"));
        const RowScan one = scan_rows(*log, 3, ';', 1);
        const std::uint64_t indexed_end = log->row_index().indexed_end();
        const std::map<std::uint64_t, SequentialRead> reads = reads_by_offset(*log);
        for (unsigned parts : {2u, 3u, 7u, 16u}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(parts) + " parts");
            const RowScan split = scan_rows(*log, 3, ';', parts);
            EXPECT_EQ(split.first, one.first);
            EXPECT_EQ(split.last, one.last);
            EXPECT_EQ(split.minimum, one.minimum);
            EXPECT_EQ(split.maximum, one.maximum);
            EXPECT_EQ(split.rows, one.rows);
            expect_index_of(*log, reads);
            EXPECT_EQ(log->row_index().indexed_end(), indexed_end);
        }
        EXPECT_GT(one.rows, 30000);
    }
}

// Rows appended beyond a few MB are read on in parts on several threads; the results and the
// index are those of one pass over the grown file.
TEST(ScanRows, AGrownLogIsReadOnInPartsWithWhatOnePassGives) {
    test::ScratchDir dir;
    const std::string before = messy_log(4, 3000);
    std::string more;
    for (unsigned seed = 5; more.size() < (std::size_t{6} << 20); ++seed) {
        const std::string part = messy_log(seed, 400);
        more += part.substr(part.find('\n') + 1) + "\n";
    }
    test::write_file(dir.file("log.csv"), before + "\n");
    auto log = LogFile::open(dir.file("log.csv"));
    RowScan grown = scan_rows(*log, 3, ';', 1);
    test::write_file(dir.file("log.csv"), before + "\n" + more);
    ASSERT_GT(scan_threads_for(more.size()), 1u) << "read on in parts";
    scan_rest(*log, 3, ';', grown);
    const std::map<std::uint64_t, SequentialRead> reads = reads_by_offset(*log);
    expect_index_of(*log, reads);
    const std::uint64_t indexed_end = log->row_index().indexed_end();
    const RowScan one = scan_rows(*log, 3, ';', 1);
    EXPECT_EQ(grown.first, one.first);
    EXPECT_EQ(grown.last, one.last);
    EXPECT_EQ(grown.minimum, one.minimum);
    EXPECT_EQ(grown.maximum, one.maximum);
    EXPECT_EQ(grown.rows, one.rows);
    EXPECT_EQ(indexed_end, log->row_index().indexed_end());
}

// Each channel's extremes over the rows in a span of time, read row by row.
std::vector<ChannelExtremes> extremes_row_by_row(LogFile& log, Instant from, Instant to) {
    std::vector<ChannelExtremes> found(3);
    std::vector<double> values;
    std::vector<unsigned char> flags;
    log.rewind();
    for (LineRead read = log.read_line(); !read.reached_end; read = log.read_line()) {
        const auto t = row_instant(read.text, ';');
        if (read.offset == 0 || !t || *t < from || *t > to) continue;
        read_row_values(read.text, ';', 3, values, flags, nullptr);
        for (std::size_t c = 0; c < 3; ++c) {
            if ((flags[c] & cell_finite) == 0) continue;
            ChannelExtremes& e = found[c];
            e.minimum = e.any ? std::min(e.minimum, values[c]) : values[c];
            e.maximum = e.any ? std::max(e.maximum, values[c]) : values[c];
            e.any = true;
        }
    }
    return found;
}

// The whole log (which takes the extremes of all its rows at once), spans its edges cut, and
// rows appended after the index, from the summaries as row by row.
TEST(ChannelExtremes, FromTheSummariesAsRowByRow) {
    test::ScratchDir dir;
    const std::string text = messy_log(8, 30000);
    test::write_file(dir.file("log.csv"), text);
    auto log = LogFile::open(dir.file("log.csv"));
    const RowScan scan = scan_rows(*log, 3, ';', 4);
    const auto expect_row_by_row = [&](Instant from, Instant to, const std::string& what) {
        const std::vector<ChannelExtremes> summarised = channel_extremes(*log, 3, ';', from, to);
        const std::vector<ChannelExtremes> rows = extremes_row_by_row(*log, from, to);
        ASSERT_EQ(summarised.size(), 3u) << what;
        for (std::size_t c = 0; c < 3; ++c) {
            EXPECT_EQ(summarised[c].any, rows[c].any) << what << ", channel " << c;
            EXPECT_EQ(summarised[c].minimum, rows[c].minimum) << what << ", channel " << c;
            EXPECT_EQ(summarised[c].maximum, rows[c].maximum) << what << ", channel " << c;
        }
    };
    const Instant day(86400);
    expect_row_by_row(scan.first, scan.last, "the whole log");
    expect_row_by_row(scan.first - day, scan.last + day, "beyond the whole log");
    expect_row_by_row(scan.first + day, scan.last, "without its first day");
    expect_row_by_row(scan.first, scan.last - day, "without its last day");
    expect_row_by_row(scan.first + Instant(100 * 86400), scan.first + Instant(101 * 86400), "one day");
    test::write_file(dir.file("log.csv"), text + "\n9.9.2014;9:9:9;-5000;7000\n10.9.2014;9:9:9;1e6;2\n");
    expect_row_by_row(scan.first, scan.last + Instant(400 * 86400), "with rows appended");
}

}  // namespace
}  // namespace kurvilo

namespace kurvilo {
namespace {

// A log that another program writes: rows a minute apart with now and then an invalid cell, a
// row out of order or a blank line.
std::string written_row(int i) {
    const std::int64_t t = test::local_instant(2013, 3, 1) + 60LL * i - (i % 500 == 7 ? 3600 : 0);
    std::tm local{};
    test::local_tm(t, local);
    char row[120];
    std::snprintf(row, sizeof row, "%d.%d.%d;%d:%02d:%02d;%d;%s;%.2f\n", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, i % 17,
                  i % 97 == 3 ? "1.#IND00" : std::to_string(i % 31 - 15).c_str(), 0.5 * (i % 40));
    return (i % 700 == 11 ? "\n" : "") + std::string(row);
}

// A finest block's summary as the reads in its span give it, read one by one.
void expect_block_of_its_reads(LogFile& log, const SummaryLevel& level, std::size_t k) {
    const SummarySpan span = level.spans[k];
    SummarySpan want{span.offset, 0, 0, 0, 0, 0, false, true};
    std::vector<CellKinds> kinds(3);
    std::vector<ChannelValues> values(3);
    std::vector<unsigned char> order(3, never_falls | never_rises);
    std::vector<bool> seen(3, false);
    std::vector<double> cells;
    std::vector<unsigned char> flags;
    log.seek(span.offset);
    while (log.position() < span.end) {
        const LineRead read = log.read_line();
        ASSERT_FALSE(read.reached_end);
        const std::optional<Instant> t = row_instant(read.text, ';');
        const Instant instant = t.value_or(before_every_instant);
        if (want.reads == 0) want.earliest = want.latest = instant;
        want.in_order = want.in_order && instant >= want.latest;
        want.earliest = std::min(want.earliest, instant);
        want.latest = std::max(want.latest, instant);
        want.dateless = want.dateless || !t;
        want.last_offset = read.offset;
        want.end = read.next_offset;
        read_row_values(read.text, ';', 3, cells, flags, nullptr);
        for (std::size_t c = 0; c < 3; ++c) {
            const bool valid = t && (flags[c] & cell_finite) != 0;
            const CellKinds kind = valid ? CellKinds::all_valid : CellKinds::all_gaps;
            kinds[c] = want.reads == 0 || kinds[c] == kind ? kind : CellKinds::mixed;
            if (!valid) continue;
            ChannelValues& v = values[c];
            if (!seen[c]) v.first = v.minimum = v.maximum = cells[c];
            if (seen[c] && cells[c] < v.last) order[c] &= ~never_falls;
            if (seen[c] && cells[c] > v.last) order[c] &= ~never_rises;
            v.last = cells[c];
            v.minimum = std::min(v.minimum, cells[c]);
            v.maximum = std::max(v.maximum, cells[c]);
            seen[c] = true;
        }
        ++want.reads;
    }
    EXPECT_EQ(want.end, span.end);
    EXPECT_EQ(want.last_offset, span.last_offset);
    EXPECT_EQ(want.reads, span.reads);
    EXPECT_EQ(want.earliest, span.earliest);
    EXPECT_EQ(want.latest, span.latest);
    EXPECT_EQ(want.in_order, span.in_order);
    EXPECT_EQ(want.dateless, span.dateless);
    for (std::size_t c = 0; c < 3; ++c) {
        const ChannelRuns runs = level.runs_of(k, c, 3);
        EXPECT_EQ(runs.mixed, kinds[c] == CellKinds::mixed) << "channel " << c;
        EXPECT_EQ(runs.runs, kinds[c] == CellKinds::all_valid ? 1 : 0) << "channel " << c;
        if (kinds[c] == CellKinds::all_gaps) continue;
        const ChannelValues got = level.run_values(k, c, 3, 0);
        EXPECT_EQ(got.first, values[c].first) << "channel " << c;
        EXPECT_EQ(got.last, values[c].last) << "channel " << c;
        EXPECT_EQ(got.minimum, values[c].minimum) << "channel " << c;
        EXPECT_EQ(got.maximum, values[c].maximum) << "channel " << c;
        if (kinds[c] == CellKinds::all_valid) {
            EXPECT_EQ(runs.order, order[c]) << "channel " << c;
        }
    }
}

// Follow steps that read on a few appended rows at a time: every finest block is true of its
// reads, every coarser block spans its sixteen blocks below, and the index grows with the
// rows, not the steps: of the 2100 steps that bring rows, few end a block. A block ends at each
// invalid cell in either way; a step's rows that hold one begin one or two blocks more.
TEST(ScanRows, RowsReadOnAFewAtATimeGrowTheIndexWithTheRows) {
    test::ScratchDir dir;
    std::string text = "Datum;Zeit;A;B;C\n";
    int rows = 0;
    for (; rows < 3000; ++rows) text += written_row(rows);
    test::write_file(dir.file("log.csv"), text);
    auto log = LogFile::open(dir.file("log.csv"));
    scan_rows(*log, 3, ';', 1);
    const int steps_rows[] = {1, 2, 10, 0, 5, 1, 1, 3};
    for (int step = 0; step < 2400; ++step) {
        for (int i = 0; i < steps_rows[step % 8]; ++i) text += written_row(rows++);
        test::write_file(dir.file("log.csv"), text);
        seek_for_instant(*log, 0, ';');
    }
    const RowSummaries& summaries = log->row_index().summaries();
    const SummaryLevel& finest = summaries.level(0);
    for (std::size_t k = 0; k < finest.spans.size(); ++k) {
        SCOPED_TRACE("finest block " + std::to_string(k));
        expect_block_of_its_reads(*log, finest, k);
        if (k > 0) {
            ASSERT_EQ(finest.spans[k].offset, finest.spans[k - 1].end);
        }
    }
    for (std::size_t level = 1; level < summary_levels; ++level) {
        const SummaryLevel& below = summaries.level(level - 1);
        const SummaryLevel& coarse = summaries.level(level);
        ASSERT_EQ(coarse.spans.size(), (below.spans.size() + summary_fan_out - 1) / summary_fan_out);
        for (std::size_t j = 0; j < coarse.spans.size(); ++j) {
            const std::size_t first = j * summary_fan_out;
            const std::size_t last = std::min(first + summary_fan_out, below.spans.size()) - 1;
            EXPECT_EQ(coarse.spans[j].offset, below.spans[first].offset) << "level " << level << " block " << j;
            EXPECT_EQ(coarse.spans[j].end, below.spans[last].end) << "level " << level << " block " << j;
            Instant latest = below.spans[first].latest;
            for (std::size_t k = first; k <= last; ++k) latest = std::max(latest, below.spans[k].latest);
            EXPECT_EQ(coarse.spans[j].latest, latest) << "level " << level << " block " << j;
        }
    }
    const std::map<std::uint64_t, SequentialRead> reads = reads_by_offset(*log);
    for (const RowIndex::Block& block : log->row_index().blocks()) {
        const auto at = reads.find(block.offset);
        ASSERT_NE(at, reads.end());
        EXPECT_EQ(at->second.number, block.prior_read + 1);
        EXPECT_EQ(at->second.latest_before, block.latest_before);
    }
    const std::size_t followed_blocks = finest.spans.size();
    const std::size_t followed_index_blocks = log->row_index().blocks().size();
    scan_rows(*log, 3, ';', 1);
    EXPECT_LE(followed_blocks, log->row_index().summaries().block_count() * 4);
    EXPECT_LE(followed_index_blocks, log->row_index().blocks().size() + 1);
}

}  // namespace
}  // namespace kurvilo
