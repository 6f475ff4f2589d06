// Opening and closing a log: the header check with its messages, the channel cells with their
// six parts and default colours, the title, the rescale rule, and closing twice.
#include "logdata/header_cells.h"
#include "logdata/log_file.h"
#include "logdata/log_open.h"
#include "open_log_bench.h"
#include "shell/log_opening.h"

#include <gtest/gtest.h>

#include <string>

namespace kurvilo {
namespace {

using test::LogBench;

const char* const one_row = "20.10.2012;19:07:00;21.5;20.9\n";

TEST(OpenLog, ExampleHeaderGivesTheChannelsOfItsCells) {
    LogBench bench;
    bench.app.settings.default_unit = "Erl";
    bench.open("Datum;Zeit;T1#000000FF#1#degC#0#0.000000;T2;P1#0000FF00\n"
               "20.10.2012;19:07:00;21.500000;20.900000;987.250000\n"
               "20.10.2012;19:08:00;1.#IND00;21,0;987.200000\n");
    ASSERT_TRUE(bench.app.log.log_file);
    const LogState& log = bench.app.log;
    ASSERT_EQ(log.channel_count, 3);
    ASSERT_EQ(log.channels.size(), 5u);
    EXPECT_EQ(log.channels[0].name, "T1");
    EXPECT_EQ(log.channels[0].colour, 0x000000FFu);
    EXPECT_EQ(log.channels[0].unit, "degC");
    EXPECT_EQ(log.channels[1].name, "T2");
    EXPECT_EQ(log.channels[1].unit, "Erl");
    EXPECT_EQ(log.channels[1].colour, default_colour(1, 3));
    EXPECT_EQ(log.channels[2].colour, 0x0000FF00u);
    EXPECT_EQ(log.file_path, bench.path);
    EXPECT_EQ(bench.host.title, bench.path + " - Kurvilo");
    EXPECT_TRUE(bench.host.message_boxes.empty());
    for (std::size_t spare : {3u, 4u}) {
        EXPECT_TRUE(log.channels[spare].name.empty());
        EXPECT_TRUE(log.channels[spare].unit.empty());
        EXPECT_EQ(log.channels[spare].sample, 0.0);
        EXPECT_EQ(log.channels[spare].visible, 0);
    }
}

struct CellCase {
    const char* cell;
    const char* name;
    Colour colour;  // 0xFFFFFFFF: the computed colour
    int visible;
    const char* unit;
    int style;
    double offset;
};

TEST(ReadChannelCell, PartsFillTheirFieldsAndNonNumbersKeepThem) {
    constexpr Colour computed = 0xFFFFFFFFu;
    const CellCase cases[] = {
        {"X", "X", computed, 1, "Erl", 0, 0.0},
        {"X#FF", "X", 0xFF, 1, "Erl", 0, 0.0},
        {"X#FF#0", "X", 0xFF, 0, "Erl", 0, 0.0},
        {"X#FF#1#", "X", 0xFF, 1, "", 0, 0.0},
        {"X#zz#0", "X", computed, 0, "Erl", 0, 0.0},
        {"X#0x00FF00#-3#mbar#2#1.5", "X", 0x00FF00, -3, "mbar", 2, 1.5},
        {"X#00C07000#1#°C#3#-10.000000#extra#parts", "X", 0x00C07000, 1, "°C", 3, -10.0},
        {"X#123456789#abc#u#x#y", "X", 0x23456789, 1, "u", 0, 0.0},
        {"X##", "X", computed, 1, "Erl", 0, 0.0},
        {"#FF", "", 0xFF, 1, "Erl", 0, 0.0},
        {"T#ff#1#%#4# 2,5", "T", 0xFF, 1, "%", 4, 2.0},
    };
    for (const CellCase& c : cases) {
        Channel channel;
        channel.unit = "Erl";
        channel.colour = computed;
        channel.visible = channel.default_visible = 1;
        read_channel_cell(c.cell, channel);
        EXPECT_EQ(channel.name, c.name) << c.cell;
        EXPECT_EQ(channel.colour, c.colour) << c.cell;
        EXPECT_EQ(channel.visible, c.visible) << c.cell;
        EXPECT_EQ(channel.default_visible, c.visible) << c.cell;
        EXPECT_EQ(channel.unit, c.unit) << c.cell;
        EXPECT_EQ(channel.line_style, c.style) << c.cell;
        EXPECT_EQ(channel.offset, c.offset) << c.cell;
    }
}

TEST(ReadChannelCell, LongCellsAndUnitsAreCutToTheirFields) {
    Channel channel;
    // The whole cell is cut to 319 characters before it is split, so parts beyond are lost.
    read_channel_cell(std::string(315, 'n') + "#FF#0#unit", channel);
    EXPECT_EQ(channel.name, std::string(315, 'n'));
    EXPECT_EQ(channel.colour, 0xFFu);
    EXPECT_EQ(channel.visible, 0);
    EXPECT_EQ(channel.unit, "");  // "#" at 318, the unit cut off after it
    read_channel_cell(std::string(400, 'n'), channel);
    EXPECT_EQ(channel.name, std::string(319, 'n'));
    read_channel_cell("X#FF#1#" + std::string(31, 'u'), channel);
    EXPECT_EQ(channel.unit, std::string(31, 'u'));
    read_channel_cell("X#FF#1#" + std::string(40, 'u') + "#2", channel);
    EXPECT_EQ(channel.unit, std::string(31, 'u'));
    EXPECT_EQ(channel.line_style, 2);
    read_channel_cell("X#FF#1#" + std::string(30, 'u') + "°C", channel);  // counted in characters
    EXPECT_EQ(channel.unit, std::string(30, 'u') + "°");
}

TEST(DefaultColour, FourChannelsGetTheWorkedValues) {
    const Colour expected[] = {127 + 256 * 236 + 65536 * 16, 253 + 256 * 63 + 65536 * 63,
                               126 + 256 * 17 + 65536 * 237, 0 + 256 * 190 + 65536 * 190};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(default_colour(i, 4), expected[i]) << i;
    EXPECT_EQ(default_colour(0, 7), expected[0]);
}

TEST(OpenLog, ChannelListEndsAtTheFirstEmptyCell) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit\n") + one_row);
    EXPECT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 0);
    EXPECT_EQ(bench.app.log.channels.size(), 2u);
    bench.open(std::string("Datum;Zeit;A;;B\n") + one_row);
    ASSERT_EQ(bench.app.log.channel_count, 1);
    EXPECT_EQ(bench.app.log.channels[0].name, "A");
}

TEST(OpenLog, WrongHeadersAreRefusedWithTheirMessages) {
    const struct {
        const char* header;
        const char* message;
    } cases[] = {
        {"datum;Zeit;A", "Datei hat falsches Format (Spalte 1 ungleich Datum)!"},
        {" Datum;Zeit;A", "Datei hat falsches Format (Spalte 1 ungleich Datum)!"},
        {"\xEF\xBB\xBF" "Datum;Zeit;A", "Datei hat falsches Format (Spalte 1 ungleich Datum)!"},
        {"Datum,Zeit,A", "Datei hat falsches Format (Spalte 1 ungleich Datum)!"},
        {"", "Datei hat falsches Format (Spalte 1 ungleich Datum)!"},
        {"Datum;zeit;A", "Datei hat falsches Format (Spalte 2 ungleich Zeit)!"},
        {"Datum", "Datei hat falsches Format (Spalte 2 ungleich Zeit)!"},
        {"Datum;Zeit ;A", "Datei hat falsches Format (Spalte 2 ungleich Zeit)!"},
    };
    for (const auto& c : cases) {
        LogBench bench;
        bench.open(std::string(c.header) + "\n" + one_row);
        EXPECT_FALSE(bench.app.log.log_file) << c.header;
        EXPECT_EQ(bench.app.log.channel_count, 0) << c.header;
        ASSERT_EQ(bench.host.message_boxes.size(), 1u) << c.header;
        EXPECT_EQ(bench.host.message_boxes[0].text, c.message);
        EXPECT_EQ(bench.host.message_boxes[0].title, bench.path);
        EXPECT_EQ(bench.settings_saves, 1) << "the log is closed, which writes the settings";
        EXPECT_EQ(bench.host.status(), "keine Datei geladen!");
    }
}

TEST(OpenLog, AFileThatCannotBeOpenedLeavesNoLog) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit;A\n") + one_row);
    ASSERT_TRUE(bench.app.log.log_file);
    open_log(bench.app, bench.host, bench.dir.file("missing.csv"), bench.seams);
    EXPECT_FALSE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 0);
    ASSERT_EQ(bench.host.message_boxes.size(), 1u);
    EXPECT_EQ(bench.host.message_boxes[0].text, "Datei konnte nicht geöffnet werden");
    EXPECT_EQ(bench.host.message_boxes[0].title, "Fehler");
}

TEST(OpenLog, SeamsRunInOrderAndImportReplacesTheTarget) {
    LogBench bench;
    const std::string converted = bench.dir.file("converted.csv");
    test::write_file(converted, std::string("Datum;Zeit;Converted\n") + one_row);
    std::string order;
    bench.seams.load_settings = [&](AppState&, Host&, const std::string& path) { order += "load(" + path + ")"; };
    bench.seams.prepare_import = [&](AppState&, Host&, const std::string&, std::string& target) {
        order += "import";
        target = converted;
        return true;
    };
    open_log(bench.app, bench.host, bench.dir.file("raw.dat"), bench.seams);
    EXPECT_EQ(order, "load(" + bench.dir.file("raw.dat") + ")import");
    ASSERT_EQ(bench.app.log.channel_count, 1);
    EXPECT_EQ(bench.app.log.channels[0].name, "Converted");
    EXPECT_EQ(bench.app.log.file_path, bench.dir.file("raw.dat"));
    EXPECT_EQ(bench.host.title, bench.dir.file("raw.dat") + " - Kurvilo");
}

TEST(OpenLog, TheLogOfTheLoadedSettingsKeepsItsView) {
    LogBench bench;
    const std::string log = "Datum;Zeit;A\n20.10.2012;19:07:00;5\n21.10.2012;19:07:00;50\n";
    bench.app.view.window_start = 12345;
    bench.app.view.seconds_per_pixel = 7;
    bench.app.view.value_range = 3;
    bench.app.view.value_offset = -1;
    bench.app.settings.recorded_file_path = bench.dir.file("log.csv");
    bench.open(log);
    EXPECT_EQ(bench.app.view.window_start, 12345);
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 7);
    EXPECT_EQ(bench.app.view.value_range, 3);
    EXPECT_EQ(bench.app.view.value_offset, -1);
    bench.open(log, "other.csv");
    EXPECT_EQ(bench.app.view.window_start, test::local_instant(2012, 10, 20, 19, 7));
    EXPECT_EQ(bench.app.view.value_range, 60);
}

TEST(OpenLog, Windows1252HeadersAreReadAsSuch) {
    LogBench bench;
    bench.open("Datum;Zeit;Au\xDF" "en#FF#1#\xB0" "C;R\xFC" "ck\n" + std::string(one_row));
    ASSERT_EQ(bench.app.log.channel_count, 2);
    EXPECT_EQ(bench.app.log.channels[0].name, "Außen");
    EXPECT_EQ(bench.app.log.channels[0].unit, "°C");
    EXPECT_EQ(bench.app.log.channels[1].name, "Rück");
    bench.open("Datum;Zeit;Au\xC3\x9F" "en#FF#1#\xC2\xB0" "C\n" + std::string(one_row));
    EXPECT_EQ(bench.app.log.channels[0].name, "Außen");
    EXPECT_EQ(bench.app.log.channels[0].unit, "°C");
}

TEST(CloseLog, ClosingTwiceReleasesNothingTwiceAndKeepsTheView) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit;A\n") + one_row);
    bench.app.view.history_count = 5;
    const ViewState view = bench.app.view;
    close_log(bench.app, bench.host, bench.seams);
    close_log(bench.app, bench.host, bench.seams);
    EXPECT_FALSE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 0);
    EXPECT_TRUE(bench.app.log.channels.empty());
    EXPECT_EQ(bench.app.view.history_count, 0);
    EXPECT_EQ(bench.app.view.window_start, view.window_start);
    EXPECT_EQ(bench.app.view.seconds_per_pixel, view.seconds_per_pixel);
    EXPECT_EQ(bench.app.view.value_range, view.value_range);
    EXPECT_EQ(bench.app.view.value_offset, view.value_offset);
    EXPECT_EQ(bench.app.log.first_instant, test::local_instant(2012, 10, 20, 19, 7));
    EXPECT_EQ(bench.settings_saves, 2);
    EXPECT_EQ(bench.host.status(), "keine Datei geladen!");
}

}  // namespace
}  // namespace kurvilo
