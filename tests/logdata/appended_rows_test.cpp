// The rows appended to the open log since it was indexed: the newest complete row's instant,
// nothing for a row still being written, and a rewritten log read again from its first line.
#include "logdata/appended_rows.h"

#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "open_log_bench.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(latest_appended_instant(log, ';'), std::nullopt) << "nothing appended yet";

    append(bench.path, "20.10.2012;12:00:00;3\n\n20.10.2012;13:00:00;4\n20.10.2012;14:0");
    EXPECT_EQ(latest_appended_instant(log, ';'), local_instant(2012, 10, 20, 13));
    EXPECT_EQ(latest_appended_instant(log, ';'), std::nullopt) << "read once";
    append(bench.path, "0:00;5\n");
    take_in_appended_rows(bench.app.log, ';');
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 14));
    EXPECT_TRUE(log.row_index().matches(log, ';'));
    EXPECT_EQ(log.row_index().indexed_end(), log.file_size());
}

// A log written anew (a logger that started over) is indexed again from its first line; the
// recording's end does not move back, as the chart's readers never lower it either.
TEST(AppendedRows, ARewrittenLogIsReadFromItsFirstLine) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;10:00:00;1\n20.10.2012;11:00:00;2\n");
    test::write_file(bench.path, "Datum;Zeit;A\n21.10.2012;08:00:00;1\n");
    EXPECT_EQ(latest_appended_instant(*bench.app.log.log_file, ';'), local_instant(2012, 10, 21, 8));
    test::write_file(bench.path, "Datum;Zeit;A\n19.10.2012;08:00:00;1\n");
    take_in_appended_rows(bench.app.log, ';');
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 11));
}

TEST(AppendedRows, NothingWithoutALog) {
    LogState log;
    take_in_appended_rows(log, ';');
    EXPECT_EQ(log.last_instant, 0);
}

}  // namespace
}  // namespace kurvilo
