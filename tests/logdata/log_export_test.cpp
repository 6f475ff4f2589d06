// The data export: the header with every attribute of the visible channels, the rows of the
// span with both edges and rows out of order, the cells as they stand in the log, and a file
// that opens again with the same channels and values.
#include "logdata/log_export.h"

#include "open_log_bench.h"
#include "shell/log_opening.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kurvilo {
namespace {

using test::local_instant;
using test::LogBench;
using test::read_file;

// Rows a minute apart from 08:00, one out of order (08:01 written after 08:04), a decimal
// comma, an invalid cell and a row with a missing cell.
const char* const log_text =
    "Datum;Zeit;Vorlauf#000000FF#1#degC#0#0.000000;Druck#0000FF00#0#bar#2#1.500000;Ruecklauf\n"
    "12.01.2026;08:00:00;21,5;1.1;20\n"
    "12.01.2026;08:02:00;1.#IND00;1.2;19.5\n"
    "12.01.2026;08:03:00;22.0;1.3\n"
    "12.01.2026;08:04:00;22.5;1.4;19\n"
    "12.01.2026;08:01:00;21.7;1.15;19.8\n"
    "12.01.2026;08:05:00;23.0;1.5;18.5\n";

Instant at(int minute) { return local_instant(2026, 1, 12, 8, minute); }

std::string hex8_of(Colour colour) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", colour);
    return hex;
}

std::string exported(LogBench& bench, Instant from, Instant to, long expected_rows) {
    const std::string out = bench.dir.file("export.csv");
    const RowExportResult result = export_rows(bench.app, out, from, to);
    EXPECT_EQ(result.outcome, RowExportOutcome::written);
    EXPECT_EQ(result.rows, expected_rows);
    // Lines end in CR LF on Windows, as every file the viewer writes there.
    std::string text = read_file(out);
    std::erase(text, '\r');
    return text;
}

TEST(DataExport, HeaderCarriesEveryAttributeOfTheVisibleChannelsAsTheyAreNow) {
    LogBench bench;
    bench.open(log_text);
    Channel& vorlauf = bench.app.log.channels[0];
    vorlauf.unit = "K";
    vorlauf.line_style = 3;
    vorlauf.offset = -2.25;
    bench.app.log.channels[1].visible = 1;  // Druck shown now, Ruecklauf hidden
    bench.app.log.channels[2].visible = 0;
    EXPECT_EQ(export_header(bench.app.log, ';'),
              "Datum;Zeit;Vorlauf#000000FF#1#K#3#-2.250000;Druck#0000FF00#1#bar#2#1.500000\n");

    // A name or unit that holds the separator or "#" would split the header cell.
    vorlauf.name = "Vor;lauf";
    vorlauf.unit = "m#s";
    bench.app.log.channels[1].visible = 0;
    EXPECT_EQ(export_header(bench.app.log, ';'), "Datum;Zeit;Vor_lauf#000000FF#1#m_s#3#-2.250000\n");
}

TEST(DataExport, RowsFromEdgeToEdgeInFileOrderWithTheirCellsAsWritten) {
    LogBench bench;
    bench.open(log_text);
    const Channel& ruecklauf = bench.app.log.channels[2];
    const std::string ruecklauf_cell = "Ruecklauf#" + hex8_of(ruecklauf.colour) + "#1#Erl#0#0.000000";
    EXPECT_EQ(exported(bench, at(1), at(4), 4),
              "Datum;Zeit;Vorlauf#000000FF#1#degC#0#0.000000;" + ruecklauf_cell + "\n"
              "12.01.2026;08:02:00;1.#IND00;19.5\n"
              "12.01.2026;08:03:00;22.0;\n"
              "12.01.2026;08:04:00;22.5;19\n"
              "12.01.2026;08:01:00;21.7;19.8\n");
    const std::string whole = exported(bench, at(0), at(5), 6);
    EXPECT_NE(whole.find("\n12.01.2026;08:00:00;21,5;20\n"), std::string::npos) << whole;
    EXPECT_NE(whole.find("\n12.01.2026;08:05:00;23.0;18.5\n"), std::string::npos) << whole;
}

TEST(DataExport, TheFileOpensAgainWithTheSameChannelsAndValues) {
    LogBench bench;
    bench.open(log_text);
    bench.app.log.channels[1].visible = 1;
    const std::string out = bench.dir.file("export.csv");
    ASSERT_EQ(export_rows(bench.app, out, at(0), at(5)).outcome, RowExportOutcome::written);

    LogBench again;
    open_log(again.app, again.host, out, again.seams);
    ASSERT_NE(again.app.log.log_file, nullptr);
    ASSERT_EQ(again.app.log.channel_count, 3);
    for (int i = 0; i < 3; ++i) {
        const Channel& a = bench.app.log.channels[i];
        const Channel& b = again.app.log.channels[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.colour, a.colour);
        EXPECT_EQ(b.unit, a.unit);
        EXPECT_EQ(b.line_style, a.line_style);
        EXPECT_EQ(b.offset, a.offset);
        EXPECT_EQ(b.visible, 1);
    }
    EXPECT_EQ(again.app.log.first_instant, bench.app.log.first_instant);
    EXPECT_EQ(again.app.log.last_instant, bench.app.log.last_instant);
}

TEST(DataExport, CommaSeparatedLogKeepsItsSeparatorAndDecimalPoints) {
    LogBench bench;
    bench.app.settings.separator = ',';
    bench.open("Datum,Zeit,A\n12.01.2026,08:00:00,1.5\n12.01.2026,08:01:00,2.5\n");
    EXPECT_EQ(exported(bench, at(0), at(1), 2),
              "Datum,Zeit,A#" + hex8_of(bench.app.log.channels[0].colour) +
                  "#1#Erl#0#0.000000\n12.01.2026,08:00:00,1.5\n12.01.2026,08:01:00,2.5\n");
}

// The rows are copied as bytes; the header follows the log's encoding, so that the file reads
// back in one encoding.
TEST(DataExport, TheHeaderIsWrittenInTheLogsEncoding) {
    const struct {
        const char* name;
        std::string header;
        std::string exported_name;
    } cases[] = {
        {"UTF-8", "Datum;Zeit;Au\xC3\x9F" "en#FF\n", "Au\xC3\x9F" "en#"},
        {"Windows-1252", "Datum;Zeit;Au\xDF" "en#FF\n", "Au\xDF" "en#"},
    };
    for (const auto& c : cases) {
        LogBench bench;
        bench.open(c.header + "12.01.2026;08:00:00;St\xC3\xB6rung\n");
        const std::string text = exported(bench, at(0), at(0), 1);
        EXPECT_NE(text.find(";" + c.exported_name), std::string::npos) << c.name << ": " << text;
    }
}

TEST(DataExport, NothingIsWrittenForASpanWithoutRowsOrOverTheOpenLog) {
    LogBench bench;
    bench.open(log_text);
    const std::string out = bench.dir.file("export.csv");
    test::write_file(out, "old");
    const RowExportResult none = export_rows(bench.app, out, at(10), at(20));
    EXPECT_EQ(none.outcome, RowExportOutcome::no_rows);
    EXPECT_EQ(read_file(out), "old");
    EXPECT_TRUE(is_open_log(bench.app.log, bench.path));
    EXPECT_FALSE(is_open_log(bench.app.log, out));
    EXPECT_EQ(export_rows(bench.app, bench.dir.file("no/such/folder/x.csv"), at(0), at(5)).outcome,
              RowExportOutcome::not_written);
}

}  // namespace
}  // namespace kurvilo
