// Opening and closing a log: the header check with its messages, the channel cells with their
// six parts and default colours, the title, the rescale rule, and closing twice.
#include "logdata/header_cells.h"
#include "logdata/log_file.h"
#include "logdata/log_open.h"
#include "open_log_bench.h"
#include "shell/log_opening.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace kurvilo {
namespace {

using test::LogBench;

// Ends in a line break because a last row without one is not read. It carries two value cells, so
// under a header with one channel or none the surplus cells are passed over and the log still
// opens.
const char* const one_row = "20.10.2012;19:07:00;21.5;20.9\n";

TEST(OpenLog, ExampleHeaderGivesTheChannelsOfItsCells) {
    LogBench bench;
    // Set before opening, because a channel whose cell has no unit part, such as T2, takes its
    // unit from this setting while the header is read.
    bench.app.settings.default_unit = "Erl";
    // The three cells cover a full cell of six parts, a bare name, and a name with only a colour.
    // The invalid cell and the decimal comma in the second row must not keep the file from
    // opening.
    bench.open("Datum;Zeit;T1#000000FF#1#degC#0#0.000000;T2;P1#0000FF00\n"
               "20.10.2012;19:07:00;21.500000;20.900000;987.250000\n"
               "20.10.2012;19:08:00;1.#IND00;21,0;987.200000\n");
    ASSERT_TRUE(bench.app.log.log_file);
    const LogState& log = bench.app.log;
    ASSERT_EQ(log.channel_count, 3);
    // The vector holds two entries more than channel_count, here 3 + 2 = 5. Code that walks the
    // channels has to stop at channel_count, not at size().
    ASSERT_EQ(log.channels.size(), 5u);
    EXPECT_EQ(log.channels[0].name, "T1");
    EXPECT_EQ(log.channels[0].colour, 0x000000FFu);
    EXPECT_EQ(log.channels[0].unit, "degC");
    EXPECT_EQ(log.channels[1].name, "T2");
    EXPECT_EQ(log.channels[1].unit, "Erl");
    // The index counts every channel, also those that name their own colour: T2 is number 1 of 3
    // although T1 and P1 need no computed colour.
    EXPECT_EQ(log.channels[1].colour, default_colour(1, 3));
    EXPECT_EQ(log.channels[2].colour, 0x0000FF00u);
    EXPECT_EQ(log.file_path, bench.path);
    EXPECT_EQ(bench.host.title, bench.path + " - Kurvilo");
    EXPECT_TRUE(bench.host.message_boxes.empty());
    // The two entries past the last channel have to stay blank and hidden, so that they cannot
    // pass for channels.
    for (std::size_t spare : {3u, 4u}) {
        EXPECT_TRUE(log.channels[spare].name.empty());
        EXPECT_TRUE(log.channels[spare].unit.empty());
        EXPECT_EQ(log.channels[spare].sample, 0.0);
        EXPECT_EQ(log.channels[spare].visible, 0);
    }
}

// One header cell and the state that every field of the channel must have after it was read,
// including the fields that the cell does not mention.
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
    // A part that is missing or does not start as a number leaves its field alone: in "X#zz#0" the
    // colour stays computed, yet the 0 after it still hides the channel. The unit is text, so an
    // empty unit part clears it, as in "X#FF#1#". Numbers are read as far as they go: " 2,5" gives
    // 2.0, stopping at the comma, and of the nine hex digits 123456789 the last eight remain.
    // Visibility is not reduced to 0 or 1, so -3 is kept.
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
        // A new channel for each case, since fields that a cell leaves alone would otherwise show
        // the values of the case before.
        Channel channel;
        channel.unit = "Erl";
        // No cell in the table gives this colour, so finding it afterwards proves that the colour
        // was not written.
        channel.colour = computed;
        channel.visible = channel.default_visible = 1;
        read_channel_cell(c.cell, channel);
        EXPECT_EQ(channel.name, c.name) << c.cell;
        EXPECT_EQ(channel.colour, c.colour) << c.cell;
        EXPECT_EQ(channel.visible, c.visible) << c.cell;
        // The visibility part sets both fields, so the default follows what the header says and
        // not the 1 put in beforehand.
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
    // The 315 letters and "#FF#" fill the 319 characters, so the cut falls just before the "0".
    // The colour is whole, but neither the "0" nor the unit is read, and both fields are as the
    // new channel had them.
    EXPECT_EQ(channel.visible, 0);
    EXPECT_EQ(channel.unit, "");  // "#" at 318, the unit cut off after it
    // The same channel is used again from here on. Fields that a cell does not name keep their
    // earlier values, so only what the latest cell sets is checked.
    read_channel_cell(std::string(400, 'n'), channel);
    EXPECT_EQ(channel.name, std::string(319, 'n'));
    // 31 characters is the longest unit that fits whole; the next cell goes beyond it.
    read_channel_cell("X#FF#1#" + std::string(31, 'u'), channel);
    EXPECT_EQ(channel.unit, std::string(31, 'u'));
    // The cell is split at "#" before the unit is shortened, so the nine characters lost from the
    // unit do not shift the line style after it.
    read_channel_cell("X#FF#1#" + std::string(40, 'u') + "#2", channel);
    EXPECT_EQ(channel.unit, std::string(31, 'u'));
    EXPECT_EQ(channel.line_style, 2);
    // 30 letters and "°C" make 32 characters, of which 31 stay. The degree sign takes two bytes in
    // UTF-8, so a limit counted in bytes would cut through it and leave a broken character.
    read_channel_cell("X#FF#1#" + std::string(30, 'u') + "°C", channel);  // counted in characters
    EXPECT_EQ(channel.unit, std::string(30, 'u') + "°");
}

TEST(DefaultColour, FourChannelsGetTheWorkedValues) {
    // Each value is written out as its three bytes, lowest first: 127, 236 and 16 give 0x0010EC7F.
    const Colour expected[] = {127 + 256 * 236 + 65536 * 16, 253 + 256 * 63 + 65536 * 63,
                               126 + 256 * 17 + 65536 * 237, 0 + 256 * 190 + 65536 * 190};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(default_colour(i, 4), expected[i]) << i;
    // The first channel gets the same colour among seven channels as among four.
    EXPECT_EQ(default_colour(0, 7), expected[0]);
}

TEST(OpenLog, ChannelListEndsAtTheFirstEmptyCell) {
    LogBench bench;
    // A header with only the time columns is a valid log without channels; the vector then holds
    // just the two spare entries.
    bench.open(std::string("Datum;Zeit\n") + one_row);
    EXPECT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 0);
    EXPECT_EQ(bench.app.log.channels.size(), 2u);
    // The empty cell ends the list although B follows it with a name, so B is never a channel.
    bench.open(std::string("Datum;Zeit;A;;B\n") + one_row);
    ASSERT_EQ(bench.app.log.channel_count, 1);
    EXPECT_EQ(bench.app.log.channels[0].name, "A");
}

// Each file that does not read says what is wrong with it, and the log that was open stays
// open with its view and title; the failed file's settings are not loaded, and the open log's
// settings are not written.
TEST(OpenLog, EachBadFileSaysWhatIsWrongAndTheOpenLogStays) {
    const std::string no_data = "In der Datei sind keine Daten enthalten!\n";
    // The same message serves for a header with a line break, without one, and followed by blank
    // lines only.
    const std::string header_only = "Die Datei enthält nur die Kopfzeile und keine Datenzeilen!";
    // The order of the checks decides the message. A first line that begins with a date is
    // reported as a missing header even when no separator splits it; only a line without a date
    // gets the message about separators. The date is quoted when a separator sets it apart as a
    // cell and left out when none does. Where the header is in another form, an unreadable date or
    // time is reported as a wrong format, with line, column and cell.
    const struct {
        const char* content;
        std::string message;
    } cases[] = {
        {"", "Die Datei ist leer!"},
        {"Datum;Zeit;A\n", header_only},
        {"Datum;Zeit;A", header_only},
        {"Datum;Zeit;A\n\n\n", header_only},
        {"20.10.2012;19:07:00;1\n20.10.2012;19:08:00;2\n",
         "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum („20.10.2012“). Die erste Zeile "
         "muss die Spalten benennen!"},
        {"2024-01-31T10:00:00Z,1\n",
         "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum („2024-01-31T10:00:00Z“). Die "
         "erste Zeile muss die Spalten benennen!"},
        {"Datum Zeit A\n20.10.2012 19:07:00 1\n",
         "Die Kopfzeile lässt sich mit keinem der Trennzeichen „;“, „,“ und Tabulator in Spalten teilen!"},
        {"20.10.2012 19:07;1\n20.10.2012 19:08;2\n",
         "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum („20.10.2012 19:07“). Die erste "
         "Zeile muss die Spalten benennen!"},
        {"2025-06-24 14:36:25 startup archives unpack\n2025-06-24 14:36:25 upgrade libc6 2.36\n",  // dpkg.log
         "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum!"},
        {"20.10.2012 19:07:00 1\n20.10.2012 19:08:00 2\n",
         "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum!"},
        {"Zeitpunkt;A\n\nabc;1\n",
         "Datei hat falsches Format: in Zeile 3, Spalte 1 („abc“) steht kein Datum (TT.MM.JJJJ, JJJJ-MM-TT oder "
         "JJJJ-MM-TTThh:mm:ss)!"},
        {"Datum,Uhr,A\n20.10.2012,abends,1\n",
         "Datei hat falsches Format: in Zeile 2, Spalte 2 („abends“) steht keine Uhrzeit (hh:mm:ss)!"},
        {"Datum;Zeit;A\nno date in this line\n1.1.1860;00:00:00;5\n",
         no_data + "Keine Zeile ist lesbar: in Zeile 2, Spalte 1 („no date in this line“) steht kein Datum der "
                   "Form TT.MM.JJJJ."},
        {"Datum;Zeit;A\n20.10.2012;19:07:00.5x;5\n",
         no_data + "Keine Zeile ist lesbar: in Zeile 2, Spalte 2 („19:07:00.5x“) steht ein Sekundenbruchteil, der "
                   "nicht aus 1 bis 9 Ziffern besteht."},
        {"Datum;Zeit;A\n1.1.1860;00:00:00;5\n",
         no_data + "Keine Zeile ist lesbar: in Zeile 2, Spalte 1 („1.1.1860“) steht ein Datum vor 1900, nach 9999 oder "
                   "eines, das es nicht gibt."},
        {"Datum;Zeit;A\n\n1.1.2013;0\n", no_data + "Keine Zeile ist lesbar: Zeile 3 ist zu kurz für eine Datenzeile."},
        {"Datum;Zeit;A\n20.10.2012;19:07:00;21.5",
         no_data + "Zeile 2 endet ohne Zeilenumbruch und wird nicht gelesen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        LogBench bench;
        bench.open(std::string("Datum;Zeit;Alt\n") + one_row, "open.csv");
        ASSERT_TRUE(bench.app.log.log_file);
        // Moves the view a minute away from where opening put it, so that a view worked out anew
        // from the file would be noticed.
        bench.app.view.window_start += 60;
        const ViewState view = bench.app.view;
        const std::string title = bench.host.title;
        int loads = 0;
        // Set only after the first log is open, so loads counts the bad file alone. The function
        // runs for a bad file too, and both changes it makes must be gone from bench.app
        // afterwards.
        bench.seams.load_settings = [&](AppState& app, Host&, const std::string&) {
            ++loads;
            app.settings.default_unit = "geladen";
            app.view.window_start = 0;
        };
        const std::string bad = bench.dir.file("bad.csv");
        test::write_file(bad, c.content);
        // Called directly and not through bench.open, so that bench.path still names open.csv for
        // the check below.
        open_log(bench.app, bench.host, bad, bench.seams);
        ASSERT_EQ(bench.host.message_boxes.size(), 1u);
        EXPECT_EQ(bench.host.message_boxes[0].text, c.message);
        ASSERT_TRUE(bench.app.log.log_file);
        EXPECT_EQ(bench.app.log.file_path, bench.path);
        ASSERT_EQ(bench.app.log.channel_count, 1);
        EXPECT_EQ(bench.app.log.channels[0].name, "Alt");
        EXPECT_EQ(bench.host.title, title);
        EXPECT_EQ(bench.app.view.window_start, view.window_start);
        EXPECT_EQ(loads, 1);
        EXPECT_EQ(bench.app.settings.default_unit, "Erl") << "the failed file's settings stay out";
        EXPECT_EQ(bench.settings_saves, 0) << "the open log is not closed";
    }
}

// A slow first scan asks the host how it goes, with the bytes read of the file's size and the
// time since it began, and opens the log when it ends.
TEST(OpenLog, ASlowFirstScanReportsHowFarItGot) {
    LogBench bench;
    // The pause makes the scan of a one-row file slow enough for the host to be asked several
    // times before it ends.
    bench.seams.before_first_scan = [](LogFile&) { std::this_thread::sleep_for(std::chrono::milliseconds(300)); };
    bench.open(std::string("Datum;Zeit;A\n") + one_row);
    ASSERT_TRUE(bench.app.log.log_file);
    ASSERT_GE(bench.host.opening_waits.size(), 3u);
    for (std::size_t i = 0; i < bench.host.opening_waits.size(); ++i) {
        const auto& wait = bench.host.opening_waits[i];
        EXPECT_EQ(wait.total, std::filesystem::file_size(bench.path));
        // Not a strict comparison between reports: during the pause the count of bytes need not
        // move, so only the upper bound is certain.
        EXPECT_LE(wait.done, wait.total);
        if (i > 0) {
            // The time has to grow from one report to the next, even while no further bytes are
            // read.
            EXPECT_GT(wait.elapsed_ms, bench.host.opening_waits[i - 1].elapsed_ms);
        }
    }
    // The end is told once, however many reports came before it.
    EXPECT_EQ(bench.host.opening_ends, 1);
}

// Stopping the scan of the next log keeps the open one, its view and title, without a message.
TEST(OpenLog, AStoppedOpeningKeepsTheOpenLog) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit;Alt\n") + one_row, "open.csv");
    ASSERT_TRUE(bench.app.log.log_file);
    const std::string title = bench.host.title;
    bench.app.view.window_start += 60;
    const Instant start = bench.app.view.window_start;
    // Without the pause a file this small could be read before the host is asked, and there would
    // be nothing left to stop.
    bench.seams.before_first_scan = [](LogFile&) { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
    // Set after the first log is open, since it would otherwise stop that opening as well.
    bench.host.cancel_opening = true;
    const std::string next = bench.dir.file("next.csv");
    test::write_file(next, std::string("Datum;Zeit;Neu\n") + one_row);
    open_log(bench.app, bench.host, next, bench.seams);
    // Shows that the host really was asked, so the open log was kept because of the stop. The
    // empty list of message boxes then sets this apart from a file that does not read.
    ASSERT_FALSE(bench.host.opening_waits.empty());
    EXPECT_TRUE(bench.host.message_boxes.empty());
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channels[0].name, "Alt");
    EXPECT_EQ(bench.host.title, title);
    EXPECT_EQ(bench.app.view.window_start, start);
    EXPECT_EQ(bench.host.status(), "Öffnen abgebrochen");
    EXPECT_EQ(bench.settings_saves, 0);
}

// Without a log open before, a file that does not read leaves none.
TEST(OpenLog, ABadFileLeavesNoLogWhenNoneWasOpen) {
    LogBench bench;
    bench.open("Datum;Zeit;A\n");
    EXPECT_FALSE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 0);
    EXPECT_EQ(bench.host.title, "");
    // The same status text as after closing a log.
    EXPECT_EQ(bench.host.status(), "keine Datei geladen!");
}

TEST(OpenLog, AFileThatCannotBeOpenedKeepsTheOpenLog) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit;A\n") + one_row);
    ASSERT_TRUE(bench.app.log.log_file);
    // The file is never written to the folder, so opening fails before there is any content to
    // judge. This has a message of its own, apart from those on the format.
    open_log(bench.app, bench.host, bench.dir.file("missing.csv"), bench.seams);
    EXPECT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channel_count, 1);
    ASSERT_EQ(bench.host.message_boxes.size(), 1u);
    EXPECT_EQ(bench.host.message_boxes[0].text, "Datei konnte nicht geöffnet werden");
    EXPECT_EQ(bench.host.message_boxes[0].title, "Fehler");
}

// Another file that reads closes the open one, whose settings are written with its own view.
TEST(OpenLog, TheOpenLogsSettingsAreWrittenWithItsOwnViewOnceTheNextOpens) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit;A\n") + one_row);
    // The start 1234 and the path "alt.ini" mark the state of the old log; the loader below puts
    // 99 and "neu.ini" in their place.
    bench.app.view.window_start = 1234;
    bench.app.settings.settings_path = "alt.ini";
    std::vector<std::pair<std::string, Instant>> saved;
    // Notes the state at the moment of saving. If the next log's settings took effect before the
    // old ones were written, the pair would read "neu.ini" and 99.
    bench.seams.save_settings = [&](AppState& app, Host&) {
        saved.emplace_back(app.settings.settings_path, app.view.window_start);
    };
    bench.seams.load_settings = [&](AppState& app, Host&, const std::string&) {
        app.settings.settings_path = "neu.ini";
        app.view.window_start = 99;
    };
    bench.open(std::string("Datum;Zeit;B\n") + one_row, "next.csv");
    ASSERT_TRUE(bench.app.log.log_file);
    EXPECT_EQ(bench.app.log.channels[0].name, "B");
    // Exactly one entry: the old log is saved once, and opening the next one does not save the new
    // settings.
    EXPECT_EQ(saved, (std::vector<std::pair<std::string, Instant>>{{"alt.ini", 1234}}));
    EXPECT_EQ(bench.app.settings.settings_path, "neu.ini");
    EXPECT_EQ(bench.app.view.history_count, 0);
}

TEST(OpenLog, SeamsRunInOrderAndImportReplacesTheTarget) {
    LogBench bench;
    // Only the converted file is written; raw.dat does not exist. The channel name can therefore
    // come only from the target that the import step puts in place.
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
    // The settings are loaded by the path that was asked for, and before the import, not by the
    // path of the converted file.
    EXPECT_EQ(order, "load(" + bench.dir.file("raw.dat") + ")import");
    ASSERT_EQ(bench.app.log.channel_count, 1);
    EXPECT_EQ(bench.app.log.channels[0].name, "Converted");
    // Path and title keep the file the user chose, although the rows are read from the converted
    // one.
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
    // The view is kept only when this path is that of the file being opened, so it has to match
    // the name under which the bench writes the log.
    bench.app.settings.recorded_file_path = bench.dir.file("log.csv");
    bench.open(log);
    EXPECT_EQ(bench.app.view.window_start, 12345);
    EXPECT_EQ(bench.app.view.seconds_per_pixel, 7);
    EXPECT_EQ(bench.app.view.value_range, 3);
    EXPECT_EQ(bench.app.view.value_offset, -1);
    // The same content under another name does not match the recorded path, so the view is set
    // from the data: the window starts at the first row and the value range is chosen anew.
    bench.open(log, "other.csv");
    EXPECT_EQ(bench.app.view.window_start, test::local_instant(2012, 10, 20, 19, 7));
    EXPECT_EQ(bench.app.view.value_range, 60);
}

TEST(OpenLog, Windows1252HeadersAreReadAsSuch) {
    LogBench bench;
    // The literals are split because a hex escape takes in every hex digit that follows: "\xDFen"
    // would swallow the "e", and "\xB0C" the "C". These single bytes are not valid UTF-8, which
    // tells the two encodings apart.
    bench.open("Datum;Zeit;Au\xDF" "en#FF#1#\xB0" "C;R\xFC" "ck\n" + std::string(one_row));
    ASSERT_EQ(bench.app.log.channel_count, 2);
    EXPECT_EQ(bench.app.log.channels[0].name, "Außen");
    EXPECT_EQ(bench.app.log.channels[0].unit, "°C");
    EXPECT_EQ(bench.app.log.channels[1].name, "Rück");
    // The same name and unit with two bytes per special character, as UTF-8 writes them, must give
    // the same text.
    bench.open("Datum;Zeit;Au\xC3\x9F" "en#FF#1#\xC2\xB0" "C\n" + std::string(one_row));
    EXPECT_EQ(bench.app.log.channels[0].name, "Außen");
    EXPECT_EQ(bench.app.log.channels[0].unit, "°C");
}

TEST(CloseLog, ClosingTwiceReleasesNothingTwiceAndKeepsTheView) {
    LogBench bench;
    bench.open(std::string("Datum;Zeit;A\n") + one_row);
    // A count other than zero, so that the reset on closing can be seen; the rest of the view has
    // to survive it.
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
    // The time span of the closed log stays readable, although its channels are gone.
    EXPECT_EQ(bench.app.log.first_instant, test::local_instant(2012, 10, 20, 19, 7));
    // Each call writes the settings, the second one too, when no log is open any more.
    EXPECT_EQ(bench.settings_saves, 2);
    EXPECT_EQ(bench.host.status(), "keine Datei geladen!");
}

}  // namespace
}  // namespace kurvilo
