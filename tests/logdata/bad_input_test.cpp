// Logs that are not logs, or not as they should be: nothing crashes or hangs, and each gets the
// messages of opening and scanning or the defined result named in its test.
#include "logdata/log_file.h"
#include "platform/text_encoding.h"
#include "logdata/value_lookup.h"
#include "open_log_bench.h"
#include "shell/log_opening.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace kurvilo {
namespace {

using test::local_instant;
using test::LogBench;

const std::string data_dir = KURVILO_TEST_DATA;
const std::string no_data = "In der Datei sind keine Daten enthalten!";

bool starts_with(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::string random_bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

std::string only_message(const LogBench& bench) {
    return bench.host.message_boxes.size() == 1 ? bench.host.message_boxes[0].text : "(not one message)";
}

// The message quotes the cell that failed, cut short and readable, whatever bytes it held.
TEST(BadInput, BinaryGarbageIsRefusedAtItsFirstRow) {
    LogBench bench;
    bench.open(random_bytes(3 << 20, 1));
    EXPECT_FALSE(bench.app.log.log_file);
    const std::string message = only_message(bench);
    EXPECT_TRUE(starts_with(message, "Datei hat falsches Format: in Zeile 2, Spalte 1 („")) << message;
    EXPECT_TRUE(is_valid_utf8(message));
    EXPECT_LT(message.size(), 250u);
}

// Rows whose date cannot be read are passed over by the scan, so garbage after a good header
// holds no data.
TEST(BadInput, BinaryGarbageAfterAGoodHeaderHoldsNoData) {
    LogBench bench;
    bench.open("Datum;Zeit;A;B\n" + random_bytes(3 << 20, 2));
    EXPECT_FALSE(bench.app.log.log_file);
    const std::string message = only_message(bench);
    EXPECT_TRUE(starts_with(message, no_data + "\nKeine Zeile ist lesbar: in Zeile 2, Spalte 1 („")) << message;
    EXPECT_TRUE(is_valid_utf8(message));
    EXPECT_LT(message.size(), 250u);
}

// A line is read as a C string: it ends at its first NUL byte.
TEST(BadInput, NulBytesEndTheirLine) {
    LogBench bench;
    const char log[] =
        "Datum;Zeit;A\0;B;C\n"
        "20.10.2012;19:07:00;21\0;5\n"
        "\0" "20.10.2012;19:08:00;99\n"
        "20.10.2012;19:09:00;22;7\n";
    bench.open(std::string(log, sizeof log - 1));
    ASSERT_TRUE(bench.app.log.log_file);
    ASSERT_EQ(bench.app.log.channel_count, 1);
    EXPECT_EQ(bench.app.log.channels[0].name, "A");
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 19, 9));
    EXPECT_EQ(bench.app.view.value_range, 2.0f);  // 21 and 22: the 99 stood behind a NUL
    bench.app.view.lookup_instant = local_instant(2012, 10, 20, 19, 7);
    EXPECT_EQ(lookup_value_at(bench.app), "A 20.10.2012 19:07:00 = 21.000000 Erl");
}

// Longer lines are read in pieces of 32,765 characters, and each piece counts as a line of its
// own: a piece that starts like a row is one.
TEST(BadInput, OverlongLinesAreReadInPieces) {
    std::string row = "20.10.2012;19:07:00;1;" + std::string(32765 - 22, 'x');
    ASSERT_EQ(row.size(), 32765u);
    LogBench bench;
    bench.open("Datum;Zeit;A;B\n" + row + "1.1.2030;00:00:00;500;2\n" +
               "20.10.2012;19:08:00;3;" + std::string(100000, '7') + "\n");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.first_instant, local_instant(2012, 10, 20, 19, 7));
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2030, 1, 1));
    bench.app.view.lookup_instant = local_instant(2012, 10, 20, 19, 7, 30);
    bench.app.view.lookup_value = 400;
    EXPECT_EQ(lookup_value_at(bench.app), "A 01.01.2030 00:00:00 = 500.000000 Erl");
}

TEST(BadInput, AHeaderOfTensOfMegabytesHoldsNoData) {
    LogBench bench;
    std::string line = "Datum;Zeit;";
    while (line.size() < (48u << 20)) line += "Kanal;";
    bench.open(line);
    EXPECT_FALSE(bench.app.log.log_file);
    EXPECT_EQ(only_message(bench), "Die Datei enthält nur die Kopfzeile und keine Datenzeilen!");
}

// A gigabyte in one line, made as a sparse file so that the test writes almost nothing: one
// line of NUL bytes after the header, each of its pieces an empty line.
TEST(BadInput, AGigabyteInOneLine) {
    LogBench bench;
    bench.path = bench.dir.file("huge.csv");
    test::write_file(bench.path, "Datum;Zeit;A\n20.10.2012;19:07:00;1\n");
    std::filesystem::resize_file(bench.path, std::uint64_t{1} << 30);
    open_log(bench.app, bench.host, bench.path, bench.seams);
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.first_instant, local_instant(2012, 10, 20, 19, 7));
    bench.app.view.lookup_instant = local_instant(2012, 10, 21);
    EXPECT_EQ(lookup_value_at(bench.app), "Suche nach: 21.10.2012, 00:00:00 --> Wert = 0.000000 ...");
}

TEST(BadInput, LongHeaderCellsAndUnitsAreCut) {
    LogBench bench;
    bench.open("Datum;Zeit;" + std::string(1000, 'N') + ";X#FF#1#" + std::string(100, 'u') +
               "\n20.10.2012;19:07:00;1;2\n");
    ASSERT_EQ(bench.app.log.channel_count, 2);
    EXPECT_EQ(bench.app.log.channels[0].name, std::string(319, 'N'));
    EXPECT_EQ(bench.app.log.channels[1].unit, std::string(31, 'u'));
}

// A spreadsheet's UTF-8 export starts with a byte-order mark: it is passed over, and said so.
TEST(BadInput, AByteOrderMarkIsPassedOver) {
    LogBench bench;
    open_log(bench.app, bench.host, data_dir + "/byte_order_mark.csv", bench.seams);
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_TRUE(bench.host.message_boxes.empty());
    ASSERT_EQ(bench.app.log.channel_count, 1);
    EXPECT_EQ(bench.app.log.channels[0].name, "T1");
    EXPECT_NE(bench.app.log.found_form.find("Byte-Order-Mark"), std::string::npos) << bench.app.log.found_form;
}

// Carriage returns alone end the lines of a file that has no line feed at all.
TEST(BadInput, CarriageReturnLineEndsAreLineEnds) {
    LogBench bench;
    open_log(bench.app, bench.host, data_dir + "/carriage_returns.csv", bench.seams);
    ASSERT_TRUE(bench.app.log.log_file);
    ASSERT_EQ(bench.app.log.channel_count, 2);
    EXPECT_EQ(bench.app.log.channels[1].name, "T2");
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 19, 8));
    bench.app.view.lookup_instant = local_instant(2012, 10, 20, 19, 8);
    bench.app.view.lookup_value = 21;
    EXPECT_EQ(lookup_value_at(bench.app), "T1 20.10.2012 19:08:00 = 21.600000 Erl");
}

TEST(BadInput, Windows1252LogWithCarriageReturnLineFeeds) {
    LogBench bench;
    open_log(bench.app, bench.host, data_dir + "/windows1252.csv", bench.seams);
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channels[0].name, "Außen");
    EXPECT_EQ(bench.app.log.channels[0].unit, "°C");
    EXPECT_EQ(bench.app.log.channels[1].name, "Rücklauf");
    bench.app.view.lookup_instant = local_instant(2012, 10, 20, 19, 8);
    bench.app.view.lookup_value = 45;
    EXPECT_EQ(lookup_value_at(bench.app), "Rücklauf 20.10.2012 19:08:00 = 44.900000 Erl");
}

TEST(BadInput, AFolderCannotBeOpened) {
    LogBench bench;
    open_log(bench.app, bench.host, bench.dir.path(), bench.seams);
    EXPECT_FALSE(bench.app.log.log_file);
    EXPECT_EQ(only_message(bench), "Datei konnte nicht geöffnet werden");
}

const char* const three_rows =
    "Datum;Zeit;A\n20.10.2012;19:07:00;1\n20.10.2012;19:08:00;2\n20.10.2012;19:09:00;3\n";

// The open stream keeps the deleted file's bytes until the log is closed.
#ifndef _WIN32
// Windows refuses to delete a file that is open.
TEST(BadInput, ALogDeletedWhileOpenIsStillRead) {
    LogBench bench;
    bench.open(three_rows);
    std::filesystem::remove(bench.path);
    show_whole_file(bench.app, bench.host, bench.seams);
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.last_instant, local_instant(2012, 10, 20, 19, 9));
    bench.app.view.lookup_instant = local_instant(2012, 10, 20, 19, 8);
    EXPECT_EQ(lookup_value_at(bench.app), "A 20.10.2012 19:08:00 = 2.000000 Erl");
}
#endif

TEST(BadInput, ALogTruncatedWhileOpenIsReadAsItIsNow) {
    LogBench bench;
    bench.open(three_rows);
    std::filesystem::resize_file(bench.path, 30);  // the header and part of the first row
    bench.app.view.lookup_instant = local_instant(2012, 10, 20, 19, 8);
    EXPECT_EQ(lookup_value_at(bench.app), "Suche nach: 20.10.2012, 19:08:00 --> Wert = 0.000000 ...");
    show_whole_file(bench.app, bench.host, bench.seams);
    EXPECT_FALSE(bench.app.log.log_file);
    EXPECT_EQ(only_message(bench), no_data + "\nZeile 2 endet ohne Zeilenumbruch und wird nicht gelesen.");
}

}  // namespace
}  // namespace kurvilo
