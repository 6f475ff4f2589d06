/*
 * Tests the filter list from its file to its use. The first part splits single lines and loads and
 * saves kurvilo.flf in a scratch folder, including damaged lines, another encoding and an empty
 * list. The second part looks up the filter for a path and builds the type choices of the open
 * dialog. List order matters throughout: it survives saving, decides which of several matching
 * filters wins, and sets the order of the choices.
 */
#include "filters/filter_list.h"

#include "logdata/records.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

using test::EnvGuard;
using test::read_file;
using test::ScratchDir;
using test::write_file;

// Points USERPROFILE at a scratch folder, so loading and saving use the kurvilo.flf there instead
// of the user's own. dir is declared before env and is therefore destroyed after it.
class FilterFile : public ::testing::Test {
protected:
    FilterFile() { env.set("USERPROFILE", dir.path()); }
    std::string flf() const { return dir.file("kurvilo.flf"); }
    ScratchDir dir;
    EnvGuard env;
};

TEST(FilterLine, FieldsAreSplitAtTheFirstThreeSeparators) {
    struct Case {
        const char* line;
        int separator;
        std::optional<FilterEntry> entry;
    };
    // A line needs three separators; whatever follows the third belongs to the config field, so
    // "a;b.txt" stays whole. Two separators give no entry, while ";;;" gives one with four empty
    // fields.
    const Case cases[] = {
        {R"(dat;Messdaten;C:\tools\rohwand.exe;C:\tools\config.txt)", ';',
         FilterEntry{"dat", "Messdaten", R"(C:\tools\rohwand.exe)", R"(C:\tools\config.txt)"}},
        {R"(dat;Messdaten;C:\tools\rohwand.exe;)", ';', FilterEntry{"dat", "Messdaten", R"(C:\tools\rohwand.exe)", ""}},
        {R"(dat;Messdaten;C:\tools\rohwand.exe)", ';', std::nullopt},
        {";;;", ';', FilterEntry{}},
        {"raw;Rohdaten;conv;a;b.txt", ';', FilterEntry{"raw", "Rohdaten", "conv", "a;b.txt"}},
        // The file is ";"-separated under every separator setting of the logs ...
        {"dat;Mess,daten;conv;c,f,g", ',', FilterEntry{"dat", "Mess,daten", "conv", "c,f,g"}},
        // ... and a line written by hand with the setting's separator is still taken.
        {"dat,Messdaten,conv,cfg", ',', FilterEntry{"dat", "Messdaten", "conv", "cfg"}},
        {"dat,Messdaten,conv,cfg", ';', std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entry = parse_filter_line(c.line, c.separator);
        // Fatal on a mismatch, so that c.entry is only dereferenced below when it holds a value.
        ASSERT_EQ(entry.has_value(), c.entry.has_value());
        if (entry) {
            EXPECT_TRUE(*entry == *c.entry);
        }
    }
}

TEST_F(FilterFile, ThreeFiltersKeepTheirOrderThroughLoadAndSave) {
    const std::string file =
        "dat;Messdaten;/opt/kurvilo/rohwand;/etc/kurvilo/dat.txt\n"
        "log;Logger;/usr/bin/conv;\n"
        "txt;Texte;;\n";
    write_file(flf(), file);
    AppState app;
    load_filter_list(app);
    ASSERT_EQ(app.filters.size(), 3u);
    EXPECT_EQ(app.filters[0].extension, "dat");
    EXPECT_EQ(app.filters[1].name, "Logger");
    EXPECT_EQ(app.filters[2].converter, "");
    // The file is emptied between loading and saving, so the text compared next can only come from
    // save_filter_list.
    write_file(flf(), "");
    save_filter_list(app);
    EXPECT_EQ(read_file(flf()), test::text_mode(file));
}

TEST_F(FilterFile, NoFilterIsLostWhateverTheSeparatorSettings) {
    // All 16 pairs of settings at save and at load are tried. The entries contain a comma, a bar
    // and a tab on purpose: they would be split in the wrong place if the file followed the
    // setting instead of using ";".
    const int separators[] = {';', ',', '\t', '|'};
    for (const int at_save : separators) {
        for (const int at_load : separators) {
            SCOPED_TRACE(std::to_string(at_save) + " then " + std::to_string(at_load));
            AppState saving;
            saving.settings.separator = at_save;
            append_filter(saving, {"dat", "Mess|daten", "/opt/conv", "/etc/a,b.txt"});
            append_filter(saving, {"raw", "Roh\tdaten", "conv", ""});
            save_filter_list(saving);

            AppState loading;
            loading.settings.separator = at_load;
            load_filter_list(loading);
            ASSERT_EQ(loading.filters.size(), 2u);
            EXPECT_TRUE(loading.filters[0] == saving.filters[0]);
            EXPECT_TRUE(loading.filters[1] == saving.filters[1]);
        }
    }
}

TEST_F(FilterFile, MalformedLinesAreIgnoredOneByOne) {
    // Three of these lines give no entry: "kaputt" has no separator, the csv line only two, and
    // one line is blank. Each is skipped without affecting its neighbours, and the last line
    // counts although no line end follows it.
    write_file(flf(), "dat;A;c1;x\nkaputt\r\ncsv;B;c2\n\nraw;C;c3;y\r\nletzte;D;c4;ohne Zeilenende");
    AppState app;
    load_filter_list(app);
    ASSERT_EQ(app.filters.size(), 3u);
    EXPECT_EQ(app.filters[0].config, "x");
    EXPECT_EQ(app.filters[1].config, "y");  // the CR before the LF is not part of it
    EXPECT_EQ(app.filters[2].config, "ohne Zeilenende");
}

TEST_F(FilterFile, AWindows1252FileIsReadAsSuch) {
    // The byte E4 is ä in Windows-1252, but followed by a plain t it is not valid UTF-8. The name
    // must arrive in UTF-8 like the literal it is compared with.
    write_file(flf(), "dat;Messger\xE4te;conv;\n");
    AppState app;
    load_filter_list(app);
    ASSERT_EQ(app.filters.size(), 1u);
    EXPECT_EQ(app.filters[0].name, "Messgeräte");
}

TEST_F(FilterFile, AnEmptyListLeavesTheFileAlone) {
    write_file(flf(), "dat;A;c;\n");
    AppState app;
    save_filter_list(app);
    EXPECT_EQ(read_file(flf()), "dat;A;c;\n");

    // The same holds without a file: saving an empty list must not create one.
    std::filesystem::remove(flf());
    save_filter_list(app);
    EXPECT_FALSE(std::filesystem::exists(flf()));
}

TEST_F(FilterFile, AMissingFileGivesAnEmptyList) {
    AppState app;
    load_filter_list(app);
    EXPECT_TRUE(app.filters.empty());
}

struct FoundFilter {
    const char* path;
    const char* found;  // the filter's name; nullptr: none
};

// The array length is deduced from the argument, so callers pass a plain table. The function
// returns void because ASSERT_NE needs that; after a failed one the remaining cases are not run.
template <std::size_t n>
void expect_found(const FilterList& filters, const FoundFilter (&cases)[n]) {
    for (const FoundFilter& c : cases) {
        SCOPED_TRACE(c.path);
        const FilterEntry* f = find_filter_for_path(filters, c.path);
        if (c.found == nullptr) {
            EXPECT_EQ(f, nullptr);
        } else {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->name, c.found);
        }
    }
}

TEST(FilterSearch, FirstMatchWithOnlyAToZFolded) {
    AppState app;
    // Both "dat" and "DAT" match a.dat, and the earlier one wins. Letter case is ignored for A to
    // Z only, so "a.Ä1" does not find "ä1". The extension comes from the file name alone: a dot in
    // a folder name does not count, and a bare "dat" has no extension.
    append_filter(app, {"dat", "erster", "c1", ""});
    append_filter(app, {"DAT", "zweiter", "c2", ""});
    append_filter(app, {"ä1", "umlaut", "c3", ""});
    const FoundFilter cases[] = {{"/mess/a.dat", "erster"}, {"/mess/a.DaT", "erster"}, {"a.ä1", "umlaut"},
                          {"a.Ä1", nullptr},         {"a.da", nullptr},         {"a.dat ", nullptr},
                          {"/mess.dat/a", nullptr},  {"dat", nullptr}};
    expect_found(app.filters, cases);
}

// An extension field with "*" or "?" is a pattern for the whole file name, so a logger's
// "messung_*.csv" goes to its converter and every other .csv file opens as it is.
TEST(FilterSearch, APatternMatchesTheWholeFileName) {
    AppState app;
    append_filter(app, {"messung_*.csv", "Logger", "c1", ""});
    append_filter(app, {"raw??.*", "Kurz", "c2", ""});
    append_filter(app, {"*.dat", "Rohdaten", "c3", ""});
    const FoundFilter cases[] = {{"/mess/messung_0112.csv", "Logger"}, {"/mess/MESSUNG_.CSV", "Logger"},
                          {"/mess/heizung.csv", nullptr},       {"/messung_1.csv/x.txt", nullptr},
                          {"raw12.txt", "Kurz"},                {"raw1.txt", nullptr},
                          {"/a/b.dat", "Rohdaten"},             {"/a/b.dat.bak", nullptr}};
    expect_found(app.filters, cases);
    // A pattern is offered as it is written, whereas a plain extension such as dat becomes
    // "*.dat".
    EXPECT_EQ(open_dialog_choices(app.filters)[0], (FileType{"Logger", "messung_*.csv"}));
    EXPECT_EQ(open_dialog_choices(app.filters)[2], (FileType{"Rohdaten", "*.dat"}));
}

// Without filters the built-in types; with filters those first, in list order, and the
// built-in types still after them, so ordinary logs stay one choice away.
TEST(OpenDialogChoices, FiltersFirstThenTheBuiltInTypes) {
    const std::vector<FileType> builtin = {
        {"CSV-Dateien", "*.csv"}, {"Textdateien", "*.txt"}, {"alle Dateien", "*.*"}};
    AppState app;
    EXPECT_EQ(open_dialog_choices(app.filters), builtin);

    append_filter(app, {"dat", "Rohdaten", "conv", ""});
    append_filter(app, {"log", "Logger", "", ""});  // offered although it converts nothing
    append_filter(app, {"dat", "Rohdaten 2", "conv2", ""});
    // Both dat filters are offered, though a lookup by path would return the first of them: the
    // choices are neither merged nor sorted.
    std::vector<FileType> expected = {{"Rohdaten", "*.dat"}, {"Logger", "*.log"}, {"Rohdaten 2", "*.dat"}};
    expected.insert(expected.end(), builtin.begin(), builtin.end());
    EXPECT_EQ(open_dialog_choices(app.filters), expected);
}

}  // namespace
}  // namespace kurvilo
