// Opening the example raw file through a filter that runs the built rohwand, as the viewer
// does it: settings search, conversion into the temporary folder, then the log itself.
#include "filters/filter_list.h"
#include "filters/import.h"
#include "settings/settings_search.h"

#include "import_bench.h"
#include "shell/log_opening.h"
#include "support/portable.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kurvilo {
namespace {

using test::write_file;

const std::string examples = KURVILO_EXAMPLES;

class ImportEndToEnd : public test::ImportBench {
protected:
    ImportEndToEnd() {
        dir.make_folder("profile");
        std::filesystem::copy_file(examples + "/pruefstand.dat", raw);
        std::filesystem::copy_file(examples + "/pruefstand.txt", dir.file("pruefstand.txt"));
        // rohwand behind a wrapper that counts its runs.
        const std::string rohwand = std::filesystem::absolute(ROHWAND_PROGRAM).make_preferred().string();
#ifdef _WIN32
        const std::string wrapper = dir.file("rohwand.bat");
        write_file(wrapper, "@echo run>>\"" + dir.file("runs") + "\"\r\n@\"" + rohwand + "\" %*\r\n");
#else
        const std::string wrapper = dir.file("rohwand");
        write_file(wrapper, "#!/bin/sh\necho run >> '" + dir.file("runs") + "'\nexec '" + rohwand + "' \"$@\"\n");
        ::chmod(wrapper.c_str(), 0755);
#endif
        append_filter(app, {"dat", "Prüfstand", wrapper, dir.file("pruefstand.txt")});
        plug_settings_into(seams, "");
        seams.prepare_import = prepare_import;
    }

    std::vector<std::string> channel_names() const {
        std::vector<std::string> names;
        for (int i = 0; i < app.log.channel_count; ++i) names.push_back(app.log.channels[static_cast<std::size_t>(i)].name);
        return names;
    }

    void open(const std::string& path) {
        open_log(app, host, path, seams);
        ASSERT_TRUE(app.log.log_file) << (host.message_boxes.empty() ? "" : host.message_boxes.back().text);
    }

    std::string raw = dir.file("pruefstand.dat");
    LogSeams seams;
};

TEST_F(ImportEndToEnd, TheChartShowsTheConvertersColumnsAndAnUnchangedFileIsConvertedOnce) {
    open(raw);
    EXPECT_EQ(channel_names(),
              (std::vector<std::string>{"Vorlauf", "Rücklauf", "Spreizung", "Durchfluss", "Leistung"}));
    EXPECT_EQ(app.log.channels[3].unit, "l/min");
    EXPECT_EQ(app.log.file_path, raw);
    EXPECT_EQ(host.title, raw + " - Kurvilo");
    EXPECT_TRUE(std::filesystem::exists(dir.file("temp/kurvilo/" + temp_file_name(raw))));
    EXPECT_EQ(runs(), 1);

    open(raw);
    EXPECT_EQ(runs(), 1);

    ASSERT_TRUE(test::set_file_times(raw, std::time(nullptr) - 60));
    open(raw);
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(host.message_boxes.empty());

    app.settings.converter_test_mode = 1;
    open(raw);
    open(raw);
    EXPECT_EQ(runs(), 4);
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[1].title, "Diagnosemeldung-Konverteraufruf");
}

TEST_F(ImportEndToEnd, ARawFileNamedLikeShellCodeIsConvertedAndNothingElseRuns) {
    const std::string name = "Messung $(touch pwned) `touch pwned2` it's.dat";
    std::filesystem::create_directories(dir.file("raw"));
    std::filesystem::copy_file(raw, dir.file("raw/" + name));
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.file("raw"));
    open_log(app, host, dir.file("raw/" + name), seams);
    std::filesystem::current_path(cwd);

    ASSERT_TRUE(app.log.log_file);
    EXPECT_EQ(app.log.channel_count, 5);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(host.message_boxes.empty());
    std::vector<std::string> in_raw;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("raw"))) {
        in_raw.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(in_raw, std::vector<std::string>{name});
}

TEST_F(ImportEndToEnd, AFailedConversionShowsTheConvertersMessage) {
    app.filters[0].config = dir.file("missing.txt");
    open_log(app, host, raw, seams);
    EXPECT_FALSE(app.log.log_file);
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[0].title, "Fehler");  // rohwand's own text
    EXPECT_FALSE(host.message_boxes[0].text.empty());
    EXPECT_EQ(host.message_boxes[1].text, "Datei konnte nicht geöffnet werden");
}

#ifndef _WIN32
// Loggers write ".csv": a "csv" filter whose converter fails on a file that is a log itself,
// or writes no data, opens that file directly and says so in the status bar; the converter's
// words go there, not into a box. (A filter that converts it is used: the tests above.)
TEST_F(ImportEndToEnd, ALogThatTheFilterCannotConvertOpensDirectly) {
    const std::string log = dir.file("heizung.csv");
    std::filesystem::copy_file(examples + "/heizung.csv", log);
    const struct {
        const char* script;
        const char* said;
    } cases[] = {
        {"echo 'Spalte Vorlauf fehlt!'; exit 1", "(Spalte Vorlauf fehlt!)"},
        {"printf 'Datum;Zeit;A\\n' > \"$2\"", "(keine Daten)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string converter = dir.file("conv");
        write_file(converter, "#!/bin/sh\necho run >> '" + dir.file("runs") + "'\n" + c.script + "\n");
        std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
        app.filters[0] = {"csv", "Logger", converter, ""};
        const int before = runs();
        open(log);
        EXPECT_EQ(runs(), before + 1);
        EXPECT_EQ(app.log.file_path, log);
        EXPECT_EQ(app.log.channels[0].name, "Außentemperatur");
        EXPECT_TRUE(host.message_boxes.empty()) << host.message_boxes[0].text;
        EXPECT_EQ(app.log.found_form.rfind(std::string("Filter „Logger“ ohne Ergebnis ") + c.said, 0), 0u)
            << app.log.found_form;
        EXPECT_NE(app.log.found_form.find("Datei direkt geöffnet"), std::string::npos) << app.log.found_form;
        // Opened again, the same, also where the converter's empty log counts as current.
        open(log);
        EXPECT_TRUE(host.message_boxes.empty());
        EXPECT_NE(app.log.found_form.find("Datei direkt geöffnet"), std::string::npos) << app.log.found_form;
    }
}
#endif

// A pattern in the extension field converts the files it names and no others of the same
// extension.
TEST_F(ImportEndToEnd, APatternFilterConvertsOnlyTheFilesItMatches) {
    app.filters[0].extension = "messung_*.csv";
    const std::string named = dir.file("messung_07.csv");
    std::filesystem::copy_file(raw, named);
    const std::string log = dir.file("heizung.csv");
    std::filesystem::copy_file(examples + "/heizung.csv", log);
    open(log);
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(app.log.found_form, "");
    open(named);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(app.log.channels[0].name, "Vorlauf");
    EXPECT_TRUE(host.message_boxes.empty());
}

// rohwand's warnings reach the user, and the chart opens after them.
TEST_F(ImportEndToEnd, AConversionWithWarningsShowsThemAndOpensTheChart) {
    {
        std::ofstream out(raw, std::ios::app | std::ios::binary);
        out << "kaputt\n";
    }
    open(raw);
    EXPECT_EQ(app.log.channel_count, 5);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text.rfind("Warnung", 0), 0u) << host.message_boxes[0].text;
    EXPECT_EQ(host.message_boxes[0].text.find("Beginne"), std::string::npos) << "the progress is left out";
}

}  // namespace
}  // namespace kurvilo
