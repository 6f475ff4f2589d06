// The range scan: the worked examples of its rescaling, the extremes over valid cells only,
// rows out of order, the no-data message, and the scale of the time axis.
#include "logdata/range_scan.h"

#include "chart/whole_recording_fit.h"
#include "logdata/log_file.h"
#include "open_log_bench.h"
#include "shell/log_opening.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

using test::local_instant;
using test::LogBench;

TEST(ScaleForValues, WorkedExamples) {
    const struct {
        float minimum, maximum, range, offset;
    } cases[] = {
        {0, 50, 70, 0},     {20.5f, 22.0f, 2, 20}, {-4.4f, 5, 20, -6}, {-3, -1, 3, -3},
        {0, 99, 200, 0},    {5, 5, 1, 4},          {0, 0, 1, 0},       {500.2f, 500.25f, 0.06f, 500},
        {0, 1.5f, 2, 0},    {-1000, -999, 2, -1000}, {0.001f, 0.002f, 0.002f, 0.0008f},
    };
    for (const auto& c : cases) {
        const auto scale = scale_for_values(c.minimum, c.maximum);
        ASSERT_TRUE(scale) << c.minimum << " " << c.maximum;
        EXPECT_FLOAT_EQ(scale->value_range, c.range) << c.minimum << " " << c.maximum;
        EXPECT_FLOAT_EQ(scale->value_offset, c.offset) << c.minimum << " " << c.maximum;
    }
    // The span of 6e38 is beyond the largest float, about 3.4e38, so there is no scale to return.
    EXPECT_FALSE(scale_for_values(-3e38f, 3e38f));
}

TEST(ScanRange, FindsTheSpanAndExtremesOverValidCellsOfAllChannels) {
    LogBench bench;
    bench.app.log.channel_count = 0;
    bench.open("Datum;Zeit;A;B#FF#0\n"
               "20.10.2012;19:07:00;21,5;1.#IND00\n"
               "20.10.2012;19:05:00;-1.#IND00;-4,4\n"  // earlier than the row before it
               "\n"
               "20.10.2012;19:09:00;abc;5\n"
               "21.10.2012;19:05:00;;\n"
               "1.1.2013;0:0:0\n");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.first_instant, local_instant(2012, 10, 20, 19, 5));
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2013, 1, 1));
    // The hidden channel B is left out: A's only value is 21.5. The first guess, range 1 from 20,
    // does not hold it; range 1 has a label step of 0.02 on the 370 px plot, which puts the
    // offset at 21.5 itself.
    EXPECT_EQ(bench.app.view.value_range, 1.0);
    EXPECT_DOUBLE_EQ(bench.app.view.value_offset, 21.5);
    EXPECT_EQ(bench.app.view.window_start, bench.app.log.first_instant);
    EXPECT_EQ(bench.host.status(), "Minima/Maxima werden gesucht, bitte warten!");
    EXPECT_EQ(bench.host.invalidations, 1);
    EXPECT_EQ(bench.app.log.log_file->read_line().text, "Datum;Zeit;A;B#FF#0") << "left rewound";
}

// A span of 0 can't be scaled, so the range becomes 1. The offset then follows from it: 5 - 0.1 =
// 4.9, cut to 4. In the second log -0 counts as equal to 0, and a minimum of 0 leaves the offset
// at 0.
TEST(ScanRange, EqualValuesAndZerosGiveAFullScaleOfOne) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;19:07:00;5\n20.10.2012;19:08:00;5,0\n");
    EXPECT_EQ(bench.app.view.value_range, 1.0f);
    EXPECT_EQ(bench.app.view.value_offset, 4.0f);
    bench.open("Datum;Zeit;A\n20.10.2012;19:07:00;0\n20.10.2012;19:08:00;-0\n", "zeros.csv");
    EXPECT_EQ(bench.app.view.value_range, 1.0f);
    EXPECT_EQ(bench.app.view.value_offset, 0.0f);
}

// The window's plot is W - 110 pixels wide; the scale is the smallest whole number of seconds
// that puts the last row inside it: span div plot width + 1.
TEST(ScanRange, OneDayInAnEightHundredPixelWindowIs126SecondsPerPixel) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;00:00:00;1\n21.10.2012;00:00:00;2\n");
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 126.0) << "86400 / 690 = 125.2";
    bench.open("Datum;Zeit;A\n20.10.2012;00:00:00;1\n20.10.2012;19:10:00;2\n", "even.csv");
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 101.0)
        << "69000 / 690 = 100 would put the last row on the plot's clipped right edge";
    bench.open("Datum;Zeit;A\n20.10.2012;00:00:00;1\n20.10.2012;00:05:00;2\n", "short.csv");
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 0.434783)
        << "300 s / 690 is 0 in seconds: in microseconds 434782, + 1";
    bench.host.width = 110;
    bench.app.view.seconds_per_pixel = 33;
    bench.open("Datum;Zeit;A\n20.10.2012;00:00:00;1\n21.10.2012;00:00:00;2\n", "narrow.csv");
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 33.0) << "no plot to fit into: the scale stays";
}

// A cell too large for single precision, or reading as inf, is a gap in the curves; it must
// not take the vertical scale of the whole log with it.
TEST(ScanRange, NonFiniteCellsStayOutOfTheFit) {
    // Every cell stands between the values 0 and 50, which alone give the range 70 and offset 0 of
    // the worked examples. A new bench for each cell keeps one result from passing for the next.
    for (const char* cell : {"1e39", "inf", "-inf", "-1e39", "nan"}) {
        LogBench bench;
        bench.open(std::string("Datum;Zeit;A\n20.10.2012;00:00:00;0\n20.10.2012;00:01:00;") + cell +
                   "\n20.10.2012;00:02:00;50\n");
        ASSERT_TRUE(bench.app.log.log_file) << cell;
        EXPECT_EQ(bench.app.view.value_range, 70.0f) << cell;
        EXPECT_EQ(bench.app.view.value_offset, 0.0f) << cell;
    }
}

TEST(ScanRange, WithoutRescaleOnlyTheSpanIsFound) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;00:00:00;1\n21.10.2012;00:00:00;200\n");
    bench.app.view = ViewState{};
    bench.app.view.value_range = 0;
    bench.app.view.seconds_per_pixel = 0;
    scan_range(bench.app, bench.host, bench.seams);
    EXPECT_EQ(bench.app.view.window_start, 0);
    EXPECT_EQ(bench.app.view.value_offset, 0.0f);
    EXPECT_EQ(bench.app.view.value_range, 1.0f);
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 1.0);
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 21));
    show_whole_file(bench.app, bench.host, bench.seams);
    EXPECT_EQ(bench.app.view.value_range, 300.0f);
}

// The marker and the empty cell are no values, so the range and offset set before opening must
// survive. The two dates still give a span of one day, so the time axis is fitted all the same.
TEST(ScanRange, WithoutAnyValueTheVerticalViewStays) {
    LogBench bench;
    bench.app.view.value_range = 25;
    bench.app.view.value_offset = 3;
    bench.open("Datum;Zeit;A\n20.10.2012;00:00:00;1.#IND00\n21.10.2012;00:00:00;\n");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.view.value_range, 25.0f);
    EXPECT_EQ(bench.app.view.value_offset, 3.0f);
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 126.0);
}

// A log rewritten under the viewer to one without rows is closed by the next scan ("g&anze
// Datei"), with the message; a file without rows from the start is not opened at all (log_open).
TEST(ScanRange, ALogThatLostItsDataRowsIsClosedWithTheMessage) {
    const char* const logs[] = {
        "Datum;Zeit;A\n",
        "Datum;Zeit;A",
        "Datum;Zeit;A\n20.10.2012;19:07:00;21.5",  // the only row lacks its line feed
        "Datum;Zeit;A\n\n1.1.13;0:0\n",            // only lines shorter than 13 characters
        "Datum;Zeit;A\nno date in this line\n31.12.1899;00:00:00;5\n",
    };
    for (const char* content : logs) {
        LogBench bench;
        bench.open("Datum;Zeit;A\n20.10.2012;19:07:00;21.5\n20.10.2012;19:08:00;22.5\n");
        ASSERT_TRUE(bench.app.log.log_file);
        bench.app.view.value_range = 25;
        bench.host.invalidations = 0;
        test::write_file(bench.path, content);
        show_whole_file(bench.app, bench.host, bench.seams);
        EXPECT_FALSE(bench.app.log.log_file) << content;
        EXPECT_EQ(bench.app.log.channel_count, 0) << content;
        ASSERT_EQ(bench.host.message_boxes.size(), 1u) << content;
        EXPECT_EQ(bench.host.message_boxes[0].text.rfind("In der Datei sind keine Daten enthalten!", 0), 0u);
        EXPECT_EQ(bench.host.message_boxes[0].title, "Fehler");
        EXPECT_EQ(bench.host.status(), "keine Datei geladen!");
        EXPECT_EQ(bench.settings_saves, 1);
        EXPECT_EQ(bench.app.view.value_range, 25.0f) << "not rescaled";
        EXPECT_EQ(bench.host.invalidations, 0);
    }
}

TEST(ScanRange, CommaSeparatedLogsKeepTheirCommas) {
    LogBench bench;
    // The separator must be set before opening, because the scan splits the rows with it. A comma
    // then ends a cell and is no decimal mark: the first row holds 21.5 and 1.
    bench.app.settings.separator = ',';
    bench.open("Datum,Zeit,A,B\n20.10.2012,19:07:00,21.5,1\n20.10.2012,19:08:00,22.5,2\n");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 2);
    EXPECT_EQ(bench.app.view.value_range, 30.0f);  // 1 to 22.5
}

TEST(ScanRange, DecimalCommasInTheDateAreReadAsPointsByTheScan) {
    LogBench bench;
    // Read as it stands, this date stops at the first comma and gives no instant; only the reading
    // with points finds the row.
    bench.open("Datum;Zeit;A\n20,10,2012;19:07:00;1\n");
    EXPECT_EQ(bench.app.log.first_instant, local_instant(2012, 10, 20, 19, 7));
}

// The start value of the earliest instant lies in January 2038; later recordings must not
// start there.
TEST(ScanRange, RecordingsAfter2038StartAtTheirFirstRow) {
    LogBench bench;
    // Both rows lie beyond 2147483647, the first instant set before a scan, so a plain minimum
    // would never replace it.
    bench.open("Datum;Zeit;A\n01.06.2040;00:00:00;1\n02.06.2040;00:00:00;2\n");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.first_instant, local_instant(2040, 6, 1));
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2040, 6, 2));
    EXPECT_EQ(bench.app.view.window_start, local_instant(2040, 6, 1));
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 126.0);
}

TEST(ScanRange, DoesNothingWithoutALog) {
    LogBench bench;
    show_whole_file(bench.app, bench.host, bench.seams);
    EXPECT_TRUE(bench.host.status_texts.empty());
    EXPECT_TRUE(bench.host.message_boxes.empty());
    EXPECT_EQ(bench.app.view.value_range, 60.0f);
}

}  // namespace
}  // namespace kurvilo
