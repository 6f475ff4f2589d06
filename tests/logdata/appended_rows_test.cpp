// The rows appended to the open log: the newest complete row's instant (through the row index,
// as a read from the first line finds it), nothing for a row still being written, and a
// rewritten log read again from its first line.
#include "logdata/appended_rows.h"

#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "open_log_bench.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace kurvilo {
namespace {

using test::local_instant;
using test::LogBench;

void append(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

TEST(AppendedRows, TheNewestCompleteRowCountsAndAHalfWrittenOneWaits) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;10:00:00;1\n20.10.2012;11:00:00;2\n");
    LogFile& log = *bench.app.log.log_file;
    EXPECT_EQ(latest_row_instant(log, ';'), local_instant(2012, 10, 20, 11)) << "nothing appended yet";

    append(bench.path, "20.10.2012;12:00:00;3\n\n20.10.2012;13:00:00;4\n20.10.2012;14:0");
    EXPECT_EQ(latest_row_instant(log, ';'), local_instant(2012, 10, 20, 13));
    append(bench.path, "0:00;5\n");
    take_in_appended_rows(bench.app.log, ';');
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 14));
    EXPECT_TRUE(log.row_index().matches(log, ';'));
    EXPECT_EQ(log.row_index().indexed_end(), log.file_size());
}

// A log written anew (a logger that started over) is indexed again from its first line, and the
// recording's end is the newest row it holds now, even when that lies before the old end.
TEST(AppendedRows, ARewrittenLogIsReadFromItsFirstLine) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;10:00:00;1\n20.10.2012;11:00:00;2\n");
    test::write_file(bench.path, "Datum;Zeit;A\n21.10.2012;08:00:00;1\n");
    EXPECT_EQ(latest_row_instant(*bench.app.log.log_file, ';'), local_instant(2012, 10, 21, 8));
    test::write_file(bench.path, "Datum;Zeit;A\n19.10.2012;08:00:00;1\n");
    take_in_appended_rows(bench.app.log, ';');
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 19, 8));
}

TEST(AppendedRows, NothingWithoutALog) {
    LogState log;
    take_in_appended_rows(log, ';');
    EXPECT_EQ(log.last_instant, 0);
}

// Many index blocks, rows out of time order: the latest row lies early in the file, and an
// appended block of rows follows; the answer is what a read from the first line finds.
TEST(AppendedRows, ManyBlocksAndUnsortedRowsGiveTheLatestOfAllRows) {
    auto row = [](int minute, int value) {
        char text[64];
        std::snprintf(text, sizeof text, "%02d.10.2012;%02d:%02d:00;%d\n", 1 + minute / 1440, minute / 60 % 24,
                      minute % 60, value);
        return std::string(text);
    };
    std::string text = "Datum;Zeit;A\n";
    text += row(20 * 1440, 1);  // 21.10.2012, later than every row after it
    for (int minute = 0; minute < 10000; ++minute) text += row(minute, 2);
    LogBench bench;
    bench.open(text);
    LogFile& log = *bench.app.log.log_file;
    ASSERT_GE(log.row_index().blocks().size(), 2u);
    EXPECT_EQ(latest_row_instant(log, ';'), local_instant(2012, 10, 21));

    std::string more;
    for (int minute = 10000; minute < 20000; ++minute) more += row(minute, 3);
    append(bench.path, more);
    EXPECT_EQ(latest_row_instant(log, ';'), local_instant(2012, 10, 21));
    append(bench.path, row(25 * 1440, 4));
    EXPECT_EQ(latest_row_instant(log, ';'), local_instant(2012, 10, 26));
    EXPECT_GE(log.row_index().blocks().size(), 4u) << "the index read on";
}

}  // namespace
}  // namespace kurvilo
