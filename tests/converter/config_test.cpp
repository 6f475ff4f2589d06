// The configuration file: setting lines, column lines, export flags, time format and refusals.
#include "Rohwand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace rohwand {
namespace {

// Each test puts a configuration text through read_text, which writes it to a temporary file, lets
// read_configuration fill a new Converter and, after a successful read, has finish_time_format
// complete the time format. The tests then compare the settings, the column entries in feld or the
// captured console output with what the text should give. Since each call starts from its own
// Converter, no setting carries over from one table row to the next.
struct ReadResult {
    bool ok;
    Converter converter;
    std::string console;
};

// The rewind is needed twice over: it goes back to the first byte, and C requires a repositioning
// or flush between writing and reading the same stream. The character is kept in an int so that a
// byte 0xFF is not taken for EOF.
std::string read_all(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    return text;
}

// Reads a configuration text through a file, as the program does, with the console captured.
ReadResult read_text(const std::string& text, bool finish = true) {
    // mkstemp replaces the six X in place, so this has to be a writable array; it then holds the
    // name for reading and removing.
    char path[] = "/tmp/rohwand_config_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    // The bytes go out unchanged, so a "\r\n" or a missing last line break reaches the reader
    // exactly as the test row has it.
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    ReadResult r{false, Converter{}, ""};
    r.converter.console = std::tmpfile();
    r.ok = read_configuration(r.converter, path);
    if (r.ok && finish) finish_time_format(r.converter);
    // The order matters: the text has to be fetched before fclose, which deletes the temporary
    // stream. The converter outlives that stream in the result, so its console is set to stdout
    // rather than left dangling.
    r.console = read_all(r.converter.console);
    std::fclose(r.converter.console);
    r.converter.console = stdout;
    std::remove(path);
    return r;
}

// 44 is the default separator, so a row expecting 44 shows that its line changed nothing, while
// the read as a whole still succeeds.
TEST(ConfigFile, SettingLines) {
    struct Row {
        const char* text;
        int separator;
    };
    const Row rows[] = {
        {"\"Separator=59\";;;\n", 59},       // a spreadsheet cell in quotes with empty cells after it
        {"\"Separator\"=59\n", 44},          // the closing quote stays part of the key
        {"Separator=9\n", 9},
        {"separator=59\n", 44},              // keys are compared exactly
        {" Separator=59\n", 44},
        {"Separator= 59;\n", 59},            // "%d" skips leading white space
        {"Separator=x\n", 44},               // a value that does not scan changes nothing
        {"Separator=59\nSeparator=9\n", 9},  // the later line wins
        {"Separator=59", 59},                // a last line without line break
        {"Separator=59\r\n", 59},
    };
    for (const Row& row : rows) {
        const ReadResult r = read_text(row.text);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.converter.settings.field_separator, row.separator) << row.text;
    }
}

TEST(ConfigFile, AllKeys) {
    const ReadResult r = read_text(
        "Minzeit=300\nSpalten=3\nStartzeit=2\nIntervall=60\nKopfzeilen=4\nErweitern=1\n"
        "Minwert=-10,5\nMaxwert=1e3;;\n");
    const Settings& s = r.converter.settings;
    EXPECT_EQ(s.Minzeit, 300);
    EXPECT_EQ(s.Inspalten, 3);
    // Intervall is kept in microseconds but compares equal to whole seconds: 60 here is 60000000
    // in the next test.
    EXPECT_EQ(s.Startzeit, 2);
    EXPECT_EQ(s.Intervall, 60);
    EXPECT_EQ(s.Kopfzeilen, 4);
    // Key and field names differ in places: Erweitern sets appendmode, and Spalten sets Inspalten.
    EXPECT_EQ(s.appendmode, 1);
    EXPECT_EQ(s.MinWert, -10);   // "%lf" stops at the comma
    EXPECT_EQ(s.MaxWert, 1000);
}

// "Intervall" takes a fraction after a point or a comma, cut to the microsecond.
TEST(ConfigFile, IntervalWithAFraction) {
    const struct {
        const char* text;
        std::int64_t microseconds;
    } rows[] = {
        {"Intervall=60\n", 60000000},      {"Intervall=0,01\n", 10000},  {"Intervall=0.01\n", 10000},
        {"Intervall=1.5;\n", 1500000},     {"Intervall=-0,5\n", -500000}, {"Intervall= 2,0000019\n", 2000001},
        {"Intervall=3.x\n", 3000000},      {"Intervall=abc\n", 0},
    };
    // Digits past the sixth are cut, not rounded: 2,0000019 gives 2000001, where rounding would
    // give 2000002. The sign survives a whole part of zero, so -0,5 gives -500000.
    for (const auto& row : rows) {
        const ReadResult r = read_text(row.text);
        EXPECT_TRUE(r.ok) << row.text;
        EXPECT_EQ(r.converter.settings.Intervall.microseconds, row.microseconds) << row.text;
    }
}

TEST(ConfigFile, Defaults) {
    const Settings s = read_text("").converter.settings;
    EXPECT_EQ(s.field_separator, 44);
    EXPECT_EQ(s.Inspalten, 8);
    // The comma at the end is the default separator, character 44, added when the format is
    // finished.
    EXPECT_EQ(s.time_format, "T.M.J h:m:s,");
    EXPECT_EQ(s.MaxWert, 1.79769e308);
    EXPECT_EQ(s.MinWert, -1.79769e308);
}

TEST(ConfigFile, FinishedTimeFormat) {
    struct Row {
        const char* text;
        const char* pattern;
    };
    // The text loses what follows its last ";", with a line break counting as one, and then gets
    // the separator. "T.M.J h:m:s;;" with its break therefore keeps both ";" and gains a third,
    // while "T.M.J;h:m:s" without a break is cut back to "T.M.J". Separator 0 adds nothing.
    const Row rows[] = {
        {"Separator=59\nZeitformat=T.M.J h:m:s\n", "T.M.J h:m:s;"},
        {"Separator=59\nZeitformat=T.M.J h:m:s;;\n", "T.M.J h:m:s;;;"},   // two empty cells stay
        {"Separator=59\nZeitformat=T.M.J;h:m:s\n", "T.M.J;h:m:s;"},      // only the last ";" goes
        {"Separator=9\nZeitformat=h:m:s\n", "h:m:s\t"},
        {"Zeitformat=T.M.J;h:m:s", "T.M.J,"},                              // no line break: its ";" is the last
        {"Separator=0\nZeitformat=h:m:s\n", "h:m:s"},
    };
    for (const Row& row : rows) EXPECT_EQ(read_text(row.text).converter.settings.time_format, row.pattern) << row.text;
}

TEST(ConfigFile, ColumnLines) {
    struct Row {
        const char* text;
        std::vector<std::pair<std::string, std::string>> columns;   // entries 1 and later
    };
    const Row rows[] = {
        {"Name;Formel;\nLeistung;X3*0,5;kW\n", {{"Leistung", "X3*0.5"}}},
        {"Name;Formel;\n\"Temp 1\";X1\n", {{"Temp 1", "X1"}}},
        {"Name;Formel;\nTemp 1;X1\n", {{"Temp 1", "X1"}}},
        {"Name;Formel;\n\"Temp\"1;X1\n", {{"Temp", "X1"}}},
        {"Name;Formel;\n Temp;X1\n", {}},                         // a leading space switches it off
        {"Name;Formel;\nA;X1;", {{"A", "X1"}}},                   // last line without break needs its ";"
        {"Name;Formel;\nA;X1", {}},
        {"Name;Formel;\nA;X1=2\n", {}},                           // taken for a setting line
        {"Name;Formel;\nA;X1 + X2;\n", {{"A", "X1"}}},            // the formula ends at a space
        {"Name;Formel;\nA;;\n", {{"A", ""}}},
        {"Name;Formel;\nA;X1\r\nB;X2\r\n", {{"A", "X1"}, {"B", "X2"}}},
        {"Name;Formel;\n", {}},
    };
    for (const Row& row : rows) {
        const ReadResult r = read_text(row.text);
        ASSERT_TRUE(r.ok) << row.text;
        // spalten also counts entry 0, which comes from no column line, so a table without
        // accepted columns gives 1. A mismatch has to stop the test here, before feld is indexed
        // below.
        ASSERT_EQ(r.converter.spalten, static_cast<int>(row.columns.size()) + 1) << row.text;
        for (std::size_t i = 0; i < row.columns.size(); ++i) {
            EXPECT_EQ(r.converter.feld[i + 1].name, row.columns[i].first) << row.text;
            EXPECT_EQ(r.converter.feld[i + 1].formula, row.columns[i].second) << row.text;
        }
    }
}

TEST(ConfigFile, ExportFlags) {
    const ReadResult r = read_text("Name;Formel;\nHilfe#000000FF#2;X1\nHilfe#000000FF#1;X1\nHilfe;X1\nA#2;X1\nB#FF#0#2;X1\n");
    ASSERT_EQ(r.converter.spalten, 6);
    // Of these names only the first is switched off, with a 2 right after its second "#". A 1 in
    // that place, no "#" at all, or a 2 after the first or third "#" leaves the flag at 1.
    const int expected[] = {0, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.converter.feld[static_cast<std::size_t>(i) + 1].exported, expected[i]) << i;
}

TEST(ConfigFile, ConsoleText) {
    // Kopfzeilen stands after the column lines and still counts as a setting. The format is
    // printed with its ";" already added, and the limits appear with all 309 digits before the
    // point, so the comparison relies on a C library that prints doubles exactly.
    const ReadResult r = read_text("Separator=59;\nName;Formel;\nA;X1;\n B;X2\nKopfzeilen=2\n");
    EXPECT_EQ(r.console,
              "3 Spalten\n"
              " 2 gelesene Spalten\n"
              "Zeitformat= [T.M.J h:m:s;], Kopfzeilen=2\n"
              "Maxwert=179769000000000006323030492138942643493033036433685336215410983289126434148906289940615299632196609445"
              "533816320312774433484859900046491141051651091672734470972759941382582304802812882753059262973637182942535982"
              "636884444611376868582636745405553206881859340916340092953230149901406738427651121855107737424232448.000000, "
              "Minwert=-17976900000000000632303049213894264349303303643368533621541098328912643414890628994061529963219660944"
              "5533816320312774433484859900046491141051651091672734470972759941382582304802812882753059262973637182942535982"
              "636884444611376868582636745405553206881859340916340092953230149901406738427651121855107737424232448.000000\n");
}

TEST(ConfigFile, Refusals) {
    const std::string long_text(200, 'a');
    std::string many = "Name;Formel;\n";
    // 1024 columns, one more than the limit. The other rows also go just past theirs: 200
    // characters for a name or formula, 206 for the time format.
    for (int i = 0; i < 1024; ++i) many += "C;X1;\n";
    struct Row {
        std::string text;
        const char* message;
    };
    const Row rows[] = {
        {"Name;Formel;\n" + long_text + ";X1;\n", "Spalte 1: Name ist l\xC3\xA4nger als 199 Zeichen!\n"},
        {"Name;Formel;\nA;" + long_text + ";\n", "Spalte A: Formel ist l\xC3\xA4nger als 199 Zeichen!\n"},
        {"Zeitformat=" + std::string(206, 'h') + "\n", "Zeitformat ist l\xC3\xA4nger als 206 Zeichen!\n"},
        {many, "Mehr als 1023 Ausgabespalten!\n"},
    };
    for (const Row& row : rows) {
        const ReadResult r = read_text(row.text, false);
        EXPECT_FALSE(r.ok);
        // Other output may come before the refusal, but the refusal has to be the last thing
        // printed.
        EXPECT_TRUE(r.console.ends_with(row.message)) << r.console;
    }
    // The largest that fit.
    std::string fitting = "Name;Formel;\n" + std::string(199, 'a') + ";" + std::string(199, '1') + ";\n";
    // Together with the long column above this makes exactly 1023.
    for (int i = 0; i < 1022; ++i) fitting += "C;X1;\n";
    EXPECT_TRUE(read_text(fitting + "Zeitformat=" + std::string(205, 'h') + "\n").ok);
}

TEST(ConfigFile, MissingFile) {
    // read_text would create the file, so this test calls read_configuration directly and looks
    // after the console stream itself.
    Converter c;
    c.console = std::tmpfile();
    EXPECT_FALSE(read_configuration(c, "/nonexistent/config.txt"));
    EXPECT_EQ(read_all(c.console), "Configdatei /nonexistent/config.txt nicht gefunden!\n");
    std::fclose(c.console);
}

}  // namespace
}  // namespace rohwand
