// Files in the CSV forms of other programs read exactly as the equivalent log of the viewer's
// own form: the same channels, instants, values and gaps, the same view, through the range scan,
// the kept index, appended rows and the row readers; what was found is said.
#include "chart/render_chart.h"
#include "logdata/appended_rows.h"
#include "logdata/kept_index.h"
#include "logdata/log_file.h"
#include "logdata/log_form.h"
#include "logdata/row_parse.h"
#include "open_log_bench.h"
#include "support/csv_forms.h"
#include "support/recording_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace kurvilo {
namespace {

using test::csv_forms;
using test::LogBench;

// Every read of the open log as its readers take it: the instant and each channel's number.
std::vector<std::string> rows_as_read(AppState& app) {
    std::vector<std::string> rows;
    LogFile& file = *app.log.log_file;
    file.rewind();
    file.read_line();
    const char separator = static_cast<char>(app.settings.separator);
    for (LineRead read = file.read_line(); !read.reached_end; read = file.read_line()) {
        const std::optional<Instant> t = row_instant(read.text, separator);
        std::string row = t ? std::to_string(t->microseconds) : "none";
        CellWalker cells(read.text, separator);
        cells.next_cell();
        for (int c = 0; c < app.log.channel_count; ++c) {
            const std::string_view cell = cells.next_cell();
            double value = 0;
            const bool number = !cell_is_invalid(cell) && cell_number(cell, decimal_commas(separator), value);
            row += number ? ";" + std::to_string(value) : ";gap";
        }
        rows.push_back(row);
    }
    file.rewind();
    return rows;
}

std::vector<std::string> names(const AppState& app) {
    std::vector<std::string> found;
    for (int c = 0; c < app.log.channel_count; ++c) found.push_back(app.log.channels[static_cast<std::size_t>(c)].name);
    return found;
}

void expect_same_log(AppState& form, AppState& native) {
    ASSERT_TRUE(form.log.log_file);
    ASSERT_TRUE(native.log.log_file);
    EXPECT_EQ(names(form), names(native));
    EXPECT_EQ(form.log.first_instant, native.log.first_instant);
    EXPECT_EQ(form.log.last_instant, native.log.last_instant);
    EXPECT_EQ(form.view.window_start, native.view.window_start);
    EXPECT_EQ(form.view.seconds_per_pixel, native.view.seconds_per_pixel);
    EXPECT_EQ(form.view.value_range, native.view.value_range);
    EXPECT_EQ(form.view.value_offset, native.view.value_offset);
    EXPECT_EQ(rows_as_read(form), rows_as_read(native));
}

TEST(CsvForms, EachFormReadsAsTheEquivalentLogOfOurOwn) {
    for (const test::CsvForm& form : csv_forms()) {
        SCOPED_TRACE(form.name);
        LogBench other;
        other.open(form.file);
        EXPECT_TRUE(other.host.message_boxes.empty());
        LogBench own;
        own.open(form.native);
        expect_same_log(other.app, own.app);
        EXPECT_EQ(own.app.log.found_form, "");
        EXPECT_EQ(other.app.log.found_form.rfind("erkannt: ", 0), 0u) << other.app.log.found_form;
    }
}

TEST(CsvForms, WhatWasFoundIsSaid) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xEF\xBB\xBF" "Datum;Zeit;A\n31.01.2024;13:05:09;1\n",
         "erkannt: Byte-Order-Mark, Trennzeichen Semikolon, Datum und Zeit in „Datum“ und „Zeit“"},
        {"time,A\n2024-01-31T12:05:09Z,1\n", "erkannt: Trennzeichen Komma, ISO-Zeitstempel in „time“"},
        {"\"Date\"\t\"A\"\n\"2024-01-31\"\t1\n",
         "erkannt: Trennzeichen Tabulator, Zellen in Anführungszeichen, ISO-Datum ohne Uhrzeit in „Date“ (Mitternacht)"},
        {"Datum;Zeit;A\n2024-01-31;13:05:09;1\n",
         "erkannt: Trennzeichen Semikolon, ISO-Datum und Zeit in „Datum“ und „Zeit“"},
        {"Zeitpunkt;A\n20.10.2012 19:07;1\n", "erkannt: Trennzeichen Semikolon, Datum und Zeit zusammen in „Zeitpunkt“"},
    };
    for (const auto& [file, found] : cases) {
        LogBench bench;
        bench.open(file);
        ASSERT_TRUE(bench.app.log.log_file) << file;
        EXPECT_EQ(bench.app.log.found_form, found);
    }
}

// A log of the viewer's own form is read as it stands, byte for byte: no line is rewritten.
TEST(CsvForms, ALogOfOurOwnIsNotRewritten) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n20.10.2012;19:07:00;21,5\n20.10.2012;19:08:00;\"22\"\n");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_FALSE(bench.app.log.log_file->rows_rewritten());
    EXPECT_EQ(bench.app.log.found_form, "");
    LogFile& file = *bench.app.log.log_file;
    file.rewind();
    EXPECT_EQ(file.read_line().text, "Datum;Zeit;A");
    EXPECT_EQ(file.read_line().text, "20.10.2012;19:07:00;21,5");
    EXPECT_EQ(file.read_line().text, "20.10.2012;19:08:00;\"22\"");
}

// A header that names other time columns but keeps the settings' separator and no quotes has
// only its header put into our form; the rows are read as they stand.
TEST(CsvForms, OtherNamesAloneRewriteOnlyTheHeader) {
    LogBench bench;
    bench.open("Tag;Uhrzeit;A\n31.01.2024;13:05:09;1\n");
    ASSERT_TRUE(bench.app.log.log_file);
    LogFile& file = *bench.app.log.log_file;
    file.rewind();
    EXPECT_EQ(file.read_line().text, "Datum;Zeit;A");
    EXPECT_EQ(file.read_line().text, "31.01.2024;13:05:09;1");
}

// With the separator set to a comma, a semicolon file's decimal commas still read as points.
TEST(CsvForms, ASemicolonFileReadsWithTheCommaSetting) {
    LogBench form;
    form.app.settings.separator = ',';
    form.open("Datum;Zeit;A;B\n31.01.2024;13:05:09;21,5;3\n31.01.2024;13:06:09;22,5;\"4,25\"\n");
    LogBench own;
    own.open("Datum;Zeit;A;B\n31.01.2024;13:05:09;21,5;3\n31.01.2024;13:06:09;22,5;4,25\n");
    expect_same_log(form.app, own.app);
}

// Rows appended to a file of another form are read as the follow step reads them.
TEST(CsvForms, AppendedRowsOfAnotherFormAreTakenIn) {
    LogBench bench;
    bench.open("time,A\n2024-01-31T12:05:09Z,1\n2024-01-31T12:06:09Z,2\n");
    ASSERT_TRUE(bench.app.log.log_file);
    const Instant last = bench.app.log.last_instant;
    std::ofstream(bench.path, std::ios::app) << "2024-01-31T12:16:09Z,3\n";
    take_in_appended_rows(bench.app.log, static_cast<char>(bench.app.settings.separator));
    EXPECT_EQ(bench.app.log.last_instant, last + 600);
}

// 120,000 rows a second apart, in our form or as ISO timestamps with quoted cells.
std::string long_log(bool iso) {
    std::string file = iso ? "time;A;B\n" : "Datum;Zeit;A;B\n";
    for (int i = 0; i < 120000; ++i) {
        char row[128];
        const int day = 1 + i / 86400, hour = i / 3600 % 24, minute = i / 60 % 60, second = i % 60;
        const double a = 20 + 10 * std::sin(i / 900.0), b = i % 50 + 0.5;
        if (iso) {
            std::snprintf(row, sizeof row, "2012-10-%02d %02d:%02d:%02d;%.6f;\"%.6f\"\n", day, hour, minute, second, a, b);
        } else {
            std::snprintf(row, sizeof row, "%02d.10.2012;%02d:%02d:%02d;%.6f;%.6f\n", day, hour, minute, second, a, b);
        }
        file += row;
    }
    return file;
}

std::set<std::tuple<int, int, Colour>> drawn_lines(AppState& app, Host& host) {
    test::RecordingSurface surface;
    render_chart(app, host, surface, Rect{0, 20, 790, 600}, 10);
    return test::drawn_pixels(surface.lines);
}

// A long log draws through the row summaries: the same lines in either form.
TEST(CsvForms, ALongLogOfAnotherFormDrawsAsOurOwn) {
    LogBench other;
    other.open(long_log(true));
    LogBench own;
    own.open(long_log(false));
    ASSERT_TRUE(other.app.log.log_file);
    ASSERT_TRUE(own.app.log.log_file);
    const auto lines = drawn_lines(own.app, own.host);
    EXPECT_GT(lines.size(), 100u);
    EXPECT_TRUE(drawn_lines(other.app, other.host) == lines);
    other.app.view.seconds_per_pixel = own.app.view.seconds_per_pixel = 7;  // a zoom with columns of a few rows
    EXPECT_TRUE(drawn_lines(other.app, other.host) == drawn_lines(own.app, own.host));
}

// Reopening a file of another form takes its kept index and gives the same results.
TEST(CsvForms, TheKeptIndexOfAnotherFormGivesTheSameLog) {
    test::EnvGuard env;
    LogBench first;
    env.set("TEMP", first.dir.path());
    env.set("TMP", std::nullopt);
    const std::string file = long_log(true);
    first.seams.kept_index_path = kept_index_path;
    first.open(file);
    ASSERT_TRUE(first.app.log.log_file);
    const std::uint64_t scanned = first.app.log.log_file->bytes_read();
    LogBench again;
    again.seams.kept_index_path = kept_index_path;
    open_log(again.app, again.host, first.path, again.seams);
    ASSERT_TRUE(again.app.log.log_file);
    EXPECT_LT(again.app.log.log_file->bytes_read(), scanned / 4) << "the file is not scanned again";
    expect_same_log(again.app, first.app);
}

}  // namespace
}  // namespace kurvilo
