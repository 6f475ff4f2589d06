// The file commands through the fake host's dialogs: what each dialog is asked for, what the
// chosen file receives, and that a cancel changes nothing.
#include "shell/file_commands.h"

#include "logdata/log_open.h"
#include "settings/settings_file.h"
#include "shell/log_opening.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace kurvilo {
namespace {

using test::read_file;
using test::ScratchDir;
using test::write_file;

// Runs the file commands from menu number to file on disk. A test queues the answers of the
// dialogs in host.file_choices, sends the command through the shell, then compares the recorded
// FileDialogRequest, the files in a scratch folder and the shared AppState. The answers are used
// up in order, one per dialog, and nullopt stands for a cancel. Palette and settings files are
// also read back in, so their writers and readers have to keep to the same format.
std::vector<std::pair<std::string, std::string>> pairs_of(const std::vector<FileType>& types) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const FileType& t : types) pairs.emplace_back(t.name, t.pattern);
    return pairs;
}

// dir comes first among the members and is therefore destroyed last, after the shell, host and
// state that worked with its files.
class FileCommands : public ::testing::Test {
protected:
    FileCommands() : shell(state, host, ShellSeams{}) {
        // The dialogs are expected to start in this folder; the open and settings tests compare
        // initial_folder with it.
        state.settings.startup_dir = dir.path();
        // The tests dereference host.window to build the expected settings text, so it must hold a
        // rectangle.
        host.window = WindowRect{0, 0, 800, 600};
    }
    ScratchDir dir;
    AppState state;
    test::FakeHost host;
    Shell shell;
};

// The import filters come first, in their own order, each as its name with "*." put before the
// extension; the three fixed types follow. The last two fields of a filter do not show in the
// dialog. The chosen log is a .csv, so it matches one of the fixed types and none of the filters.
TEST_F(FileCommands, OpenOffersTheImportFiltersAndOpensTheChosenLog) {
    state.filters = {{"dat", "Rohdaten", "rohwand", "config.txt"},
                     {"raw", "Rohwerte", "", ""},
                     {"log", "Protokolle", "conv", ""}};
    const std::string log = dir.file("messung.csv");
    write_file(log, test::log_with_channels(2));
    host.file_choices = {log};
    shell.on_command(901);

    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const FileDialogRequest& request = host.file_dialogs[0];
    EXPECT_EQ(request.kind, FileDialogKind::open);
    EXPECT_EQ(request.title, "Datei zum Öffnen wählen!");
    EXPECT_EQ(pairs_of(request.types), (std::vector<std::pair<std::string, std::string>>{
                                           {"Rohdaten", "*.dat"},
                                           {"Rohwerte", "*.raw"},
                                           {"Protokolle", "*.log"},
                                           {"CSV-Dateien", "*.csv"},
                                           {"Textdateien", "*.txt"},
                                           {"alle Dateien", "*.*"}}));
    EXPECT_EQ(request.initial_name, "*.*");
    EXPECT_EQ(request.initial_folder, dir.path());
    EXPECT_TRUE(request.must_exist);

    // An open log is recognised by log_file being set, here and in the cancel test.
    ASSERT_NE(state.log.log_file, nullptr);
    EXPECT_EQ(state.log.file_path, log);
    EXPECT_EQ(host.title, log + " - Kurvilo");
}

TEST_F(FileCommands, OpenWithoutFiltersOffersCsvTextAndAllFiles) {
    shell.on_command(901);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    EXPECT_EQ(pairs_of(host.file_dialogs[0].types),
              (std::vector<std::pair<std::string, std::string>>{
                  {"CSV-Dateien", "*.csv"}, {"Textdateien", "*.txt"}, {"alle Dateien", "*.*"}}));
}

// A cancel leaves the open log in place but still costs one repaint, unlike the cancelled settings
// dialogs below.
TEST_F(FileCommands, CancelledOpenKeepsTheLogAndRepaints) {
    test::open_test_log(state, host, 2);
    const std::string path = state.log.file_path;
    // Read after the log is opened, so that only repaints caused by the command are counted.
    const int repaints = host.invalidations;
    host.file_choices = {std::nullopt};
    shell.on_command(901);
    EXPECT_NE(state.log.log_file, nullptr);
    EXPECT_EQ(state.log.file_path, path);
    EXPECT_EQ(state.log.channel_count, 2);
    EXPECT_EQ(host.invalidations, repaints + 1);
}

// The limit lies between 299 and 300 characters and counts characters, not bytes: the second path
// is 1 + 200 + 1 + 97 = 299 characters but 300 bytes, and a byte count would turn it away. The
// refused path must leave the open log as it was.
TEST_F(FileCommands, APathTooLongForTheDialogOpensNothingAndSaysSo) {
    test::open_test_log(state, host, 1);
    const std::string path = state.log.file_path;
    host.file_choices = {"/" + std::string(299, 'a')};  // 300 characters
    shell.on_command(901);
    EXPECT_EQ(state.log.file_path, path);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].title, "Fehler");
    // 299 characters (300 bytes: the umlaut counts as one) still reach open_log, which
    // reports the missing file.
    host.file_choices = {"/" + std::string(200, 'a') + "ä" + std::string(97, 'x')};
    shell.on_command(901);
    // The list still holds the first box, so the new one is at index 1.
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[1].text, "Datei konnte nicht geöffnet werden");
}

TEST_F(FileCommands, PaletteOfOneRedChannelIsTheHeaderCellByteForByte) {
    test::open_test_log(state, host, 1);
    Channel& t1 = state.log.channels[0];
    // 255 is 0x000000FF, written as eight hex digits with leading zeros.
    t1.colour = 255;
    t1.visible = 1;
    t1.line_style = 0;
    t1.offset = 0.0;
    const std::string out = dir.file("palette.csv");
    host.file_choices = {out};
    shell.on_command(917);

    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const FileDialogRequest& request = host.file_dialogs[0];
    EXPECT_EQ(request.kind, FileDialogKind::save);
    EXPECT_EQ(request.title, "Datei zum Empfangen wählen!");
    EXPECT_EQ(pairs_of(request.types), (std::vector<std::pair<std::string, std::string>>{
                                           {"CSV-Dateien", "*.csv"}, {"Textdateien", "*.txt"}, {"alle Dateien", "*.*"}}));
    EXPECT_EQ(request.default_extension, "csv");
    EXPECT_EQ(request.initial_name, "");
    // The fields run name, colour, visible, unit, line style, offset.
    EXPECT_EQ(read_file(out), test::text_mode("T1#000000FF#1#degC#0#0.000000\n"));
}

// Pins the text of a single channel, without dialog or file. An empty unit keeps its place as
// "##", so the fields behind it do not shift, and the offset has six decimals and no exponent even
// at 123456789.25.
TEST(PaletteLine, EveryFieldInItsForm) {
    struct Case {
        const char* what;
        // The initialisers follow the struct, not the line: name, unit, colour, line style,
        // visible, a member that does not appear in the line, offset. In the first case 2 is thus
        // the style and 0 the hidden flag.
        Channel channel;
        const char* line;
    };
    const Case cases[] = {
        {"blue, hidden, dotted", {"P", "hPa", 0x00FF0000, 2, 0, 1, -1.5}, "P#00FF0000#0#hPa#2#-1.500000\n"},
        {"empty unit, offset rounded to six decimals", {"X", "", 0x00ABCDEF, 4, 1, 1, 1.2345678}, "X#00ABCDEF#1##4#1.234568\n"},
        {"large offset", {"Y", "V", 0, 1, 1, 1, 123456789.25}, "Y#00000000#1#V#1#123456789.250000\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(palette_line(c.channel), c.line) << c.what;
}

// Palette lines have the form of the log's header cells, so they can be pasted into a header. This
// test does that and opens the result as a log. The changes to the channels give the trip a hidden
// channel, a unit outside ASCII and an offset other than zero to carry.
TEST_F(FileCommands, PaletteWritesEveryChannelAndReadsBackAsAHeader) {
    test::open_test_log(state, host, 3);
    state.log.channels[1].visible = 0;
    state.log.channels[1].unit = "°C";
    state.log.channels[2].offset = 2.5;
    const std::string out = dir.file("palette.txt");
    host.file_choices = {out};
    shell.on_command(917);
    const std::string palette = read_file(out);
    EXPECT_EQ(std::count(palette.begin(), palette.end(), '\n'), 3);

    // The lines, joined by the separator behind "Datum;Zeit", give the same channels again.
    std::string header = "Datum;Zeit";
    // Cuts the text at its newlines and drops them. The last line needs its newline too: find
    // would otherwise return npos, and npos + 1 wraps start back to 0.
    for (std::size_t start = 0; start < palette.size();) {
        const std::size_t end = palette.find('\n', start);
        header += ";" + palette.substr(start, end - start);
        start = end + 1;
    }
    AppState again;
    // The row has one value for each of the three channels, behind its date and time.
    open_log(again, host, test::write_temp_file("again.csv", header + "\n12.01.2026;00:00:00;1;2;3\n"), LogSeams{});
    // Asserted, because the loop below indexes three channels.
    ASSERT_EQ(again.log.channel_count, 3);
    for (int i = 0; i < 3; ++i) {
        const Channel& a = state.log.channels[i];
        const Channel& b = again.log.channels[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.unit, a.unit);
        EXPECT_EQ(b.colour, a.colour);
        EXPECT_EQ(b.visible, a.visible);
        // Exact equality works since 2.5 survives six decimals; an offset such as 1.2345678 would
        // come back as 1.234568.
        EXPECT_EQ(b.offset, a.offset);
    }
}

TEST_F(FileCommands, PaletteWithoutALogIsAnEmptyFileAndCancelWritesNone) {
    const std::string out = dir.file("leer.csv");
    // Two answers for two commands: first the file, then a cancel.
    host.file_choices = {out, std::nullopt};
    shell.on_command(917);
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(read_file(out), "");
    // Removed so that the second command would have to create it again to be noticed.
    std::filesystem::remove(out);
    shell.on_command(917);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The folder does not exist, so the file cannot be created. This command shows no message, whereas
// the open command reports its failure in a box.
TEST_F(FileCommands, PaletteToAFileThatCannotBeWrittenIsSkippedSilently) {
    test::open_test_log(state, host, 1);
    host.file_choices = {dir.file("no/such/folder/p.csv")};
    shell.on_command(917);
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(FileCommands, SaveSettingsWritesTheChosenFileWhichBecomesTheOneInUse) {
    state.settings.settings_path = dir.file("vorher.ini");
    // Set before saving, so the written text carries a value chosen here.
    state.view.value_range = 2.5f;
    const std::string chosen = dir.file("meine.ini");
    host.file_choices = {chosen};
    const int repaints = host.invalidations;
    shell.on_command(936);

    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const FileDialogRequest& request = host.file_dialogs[0];
    EXPECT_EQ(request.kind, FileDialogKind::open);  // no question before replacing a file
    EXPECT_FALSE(request.must_exist);
    EXPECT_EQ(request.title, "Einstellungen speichern unter");
    EXPECT_EQ(pairs_of(request.types),
              (std::vector<std::pair<std::string, std::string>>{{"Einstellungen", "*.ini"}, {"alle Dateien", "*.*"}}));
    EXPECT_EQ(request.default_extension, "ini");
    EXPECT_EQ(request.initial_name, dir.file("vorher.ini"));
    EXPECT_EQ(request.initial_folder, dir.path());

    // The expected text is built after the command, from the same state and window, so saving must
    // not alter any value that goes into the file.
    EXPECT_EQ(read_file(chosen), test::text_mode(format_settings(state, *host.window)));
    EXPECT_EQ(state.settings.settings_path, chosen);
    EXPECT_EQ(host.invalidations, repaints);  // no repaint
}

// The path is taken over whether or not the write succeeds, and the user is not told of the
// failure. Code that uses settings_path therefore cannot assume that the file exists.
TEST_F(FileCommands, SaveSettingsToAnUnwritableFileStillMakesItTheOneInUse) {
    const std::string chosen = dir.file("no/such/folder/x.ini");
    host.file_choices = {chosen};
    shell.on_command(936);
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(state.settings.settings_path, chosen);
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(FileCommands, LoadSettingsSetsTheFieldsMovesTheWindowAndRepaints) {
    // A second state supplies the file, so the values can only reach the fixture's state by being
    // loaded.
    AppState saved;
    saved.settings.small_step_s = 60;
    saved.settings.separator = ',';
    saved.view.window_start = 1350760000;
    // 12.5, 3.5 and -1.25 are exact in binary and short in decimal, so they come back from the
    // text unchanged and can be compared with ==.
    saved.view.seconds_per_pixel = 12.5;
    saved.view.value_range = 3.5f;
    saved.view.value_offset = -1.25f;
    const std::string chosen = dir.file("geladen.ini");
    write_file(chosen, format_settings(saved, WindowRect{40, 30, 1040, 730}));
    state.settings.settings_path = dir.file("vorher.ini");
    host.file_choices = {chosen};
    const int repaints = host.invalidations;
    shell.on_command(935);

    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const FileDialogRequest& request = host.file_dialogs[0];
    EXPECT_EQ(request.title, "Einstellungen laden von");
    EXPECT_TRUE(request.must_exist);
    EXPECT_EQ(request.initial_name, dir.file("vorher.ini"));
    EXPECT_EQ(request.initial_folder, dir.path());

    EXPECT_EQ(state.settings.small_step_s, 60);
    EXPECT_EQ(state.settings.separator, ',');
    EXPECT_EQ(state.view.window_start, 1350760000);
    EXPECT_EQ(state.view.seconds_per_pixel, 12.5);
    EXPECT_EQ(state.view.value_range, 3.5f);
    EXPECT_EQ(state.view.value_offset, -1.25f);
    EXPECT_EQ(state.view.history_count, 0);  // not recorded
    EXPECT_EQ(host.window, (WindowRect{40, 30, 1040, 730}));
    EXPECT_EQ(state.settings.settings_path, chosen);
    // Asks for more repaints than before, not for an exact number.
    EXPECT_GT(host.invalidations, repaints);
}

// The mirror of the failed save: the missing file still becomes the one in use and one repaint
// follows, but no setting changes and the window is not moved. 3600 is the value a fresh AppState
// starts with, as the fixture does not set it.
TEST_F(FileCommands, LoadSettingsFromAnUnreadableFileChangesOnlyTheFileInUse) {
    const std::string chosen = dir.file("fehlt.ini");
    host.file_choices = {chosen};
    const int repaints = host.invalidations;
    shell.on_command(935);
    EXPECT_EQ(state.settings.small_step_s, 3600);
    EXPECT_TRUE(host.moves.empty());
    EXPECT_EQ(state.settings.settings_path, chosen);
    EXPECT_EQ(host.invalidations, repaints + 1);
}

TEST_F(FileCommands, CancelledSettingsDialogsChangeNothing) {
    state.settings.settings_path = dir.file("vorher.ini");
    host.file_choices = {std::nullopt, std::nullopt};
    shell.on_command(935);
    shell.on_command(936);
    EXPECT_EQ(host.file_dialogs.size(), 2u);
    EXPECT_EQ(state.settings.settings_path, dir.file("vorher.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("vorher.ini")));
    // The fixture opens no log, so the count starts at zero and covers both commands.
    EXPECT_EQ(host.invalidations, 0);
}

// Joins loading and closing: command 935 sets settings_path, and close_log then saves through the
// hook in its seams, which must write to the loaded file.
TEST_F(FileCommands, ClosingTheLogWritesTheSettingsFileLoadedByTheCommand) {
    LogSeams seams;
    // The path is read when the hook runs, not when it is made; at this point the file has not
    // been loaded yet.
    seams.save_settings = [](AppState& app, Host& h) { save_settings(app, h, app.settings.settings_path); };
    test::open_test_log(state, host, 1);
    const std::string chosen = dir.file("geladen.ini");
    write_file(chosen, format_settings(AppState{}, WindowRect{0, 0, 800, 600}));
    host.file_choices = {chosen};
    shell.on_command(935);
    // Has to follow the load, which sets value_range itself. The 7 is then newer than the file's
    // content, so finding it there proves a rewrite.
    state.view.value_range = 7.0f;
    close_log(state, host, seams);
    std::string expected = format_settings(state, *host.window);
    EXPECT_EQ(read_file(chosen), test::text_mode(expected));
    // Makes sure that the text compared above really contains the changed range, as a line of its
    // own.
    EXPECT_NE(expected.find("\n7.000000\n"), std::string::npos);
}

}  // namespace
}  // namespace kurvilo
