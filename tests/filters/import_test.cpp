#include "filters/import.h"

#include "filters/filter_list.h"
#include "import_bench.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kurvilo {
namespace {

using test::EnvGuard;
using test::read_file;
using test::ScratchDir;
using test::write_file;

TEST(TempFileName, HashOfThePathAsGiven) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"abc", "000628E3000000000000000000000000.csv"},
        {"abcdef", "A3925CBA000000180000000000000000.csv"},
        {"", "00000000000000000000000000000000.csv"},
        {"\xFF", "FFFFFFFF000000000000000000000000.csv"},  // bytes above 127 count as negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(temp_file_name(c.path), c.name);
    }
    EXPECT_NE(temp_file_name("/daten/a.dat"), temp_file_name("/daten/A.dat"));
}

#ifdef _WIN32
// cmd.exe takes a double-quoted path as one word; a path holding a double quote cannot be
// quoted and is refused.
TEST(ConverterCommandLine, EveryPathIsInDoubleQuotes) {
    struct Case {
        FilterEntry filter;
        const char* raw;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {{"dat", "", "rohwand", ""}, "D:\\mess\\a.DAT", "rohwand \"D:\\mess\\a.DAT\" \"C:\\T\\T.csv\""},
        {{"dat", "", "\"C:\\Pro gramme\\conv.exe\" -q", "C:\\k.txt"}, "D:\\m\\a b.dat",
         "\"C:\\Pro gramme\\conv.exe\" -q \"D:\\m\\a b.dat\" \"C:\\k.txt\" \"C:\\T\\T.csv\""},
        {{"dat", "", "c", ""}, "D:\\m\\a\"b.dat", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(converter_command_line(c.filter, c.raw, "C:\\T\\T.csv"), c.line);
    }
}

TEST(MakeTempName, InAFolderUnderTemp) {
    ScratchDir dir;
    EnvGuard env;
    env.set("TEMP", dir.path());
    std::string target = "unchanged";
    ASSERT_EQ(make_temp_name("abc", target), 0);
    EXPECT_EQ(target, dir.file("kurvilo\\000628E3000000000000000000000000.csv"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("kurvilo")));

    env.set("TEMP", std::nullopt);
    env.set("TMP", dir.file("tmp"));
    ASSERT_EQ(make_temp_name("abc", target), 0);
    EXPECT_EQ(target, dir.file("tmp\\kurvilo\\000628E3000000000000000000000000.csv"));

    env.set("TMP", std::nullopt);
    target = "unchanged";
    EXPECT_EQ(make_temp_name("abc", target), -1);
    EXPECT_EQ(target, "unchanged");
    EXPECT_EQ(purge_temp_files(0), -1);
}
#else
TEST(ConverterCommandLine, EveryPathIsQuotedForTheShell) {
    struct Case {
        FilterEntry filter;
        const char* raw;
        const char* line;
    };
    const Case cases[] = {
        {{"dat", "", "rohwand", ""}, "/mess/a.DAT", "rohwand '/mess/a.DAT' '/tmp/T.csv'"},
        {{"dat", "", "'/opt/mein conv' -q", "/etc/k.txt"}, "/m/a.dat",
         "'/opt/mein conv' -q '/m/a.dat' '/etc/k.txt' '/tmp/T.csv'"},
        {{"dat", "", "c", ""}, "/m/it's $(x) `y`.dat", "c '/m/it'\\''s $(x) `y`.dat' '/tmp/T.csv'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(converter_command_line(c.filter, c.raw, "/tmp/T.csv").value_or("(none)"), c.line);
    }
}

TEST(MakeTempName, InAPrivateFolderUnderTemp) {
    ScratchDir dir;
    EnvGuard env;
    env.set("TEMP", dir.path());
    std::string target = "unchanged";
    ASSERT_EQ(make_temp_name("abc", target), 0);
    EXPECT_EQ(target, dir.file("kurvilo/000628E3000000000000000000000000.csv"));
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("kurvilo").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    for (const char* name : {"TEMP", "TMP", "XDG_CACHE_HOME", "HOME"}) env.set(name, std::nullopt);
    target = "unchanged";
    EXPECT_EQ(make_temp_name("abc", target), -1);
    EXPECT_EQ(target, "unchanged");
    EXPECT_EQ(purge_temp_files(0), -1);
}

// The converters below are shell scripts.
// A raw data folder, a temporary folder and a converter that copies the raw file to the
// target, gives the target the raw file's modification time (as rohwand does) and counts
// its runs.
class Import : public test::ImportBench {
protected:
    Import() {
        dir.make_folder("raw");
        write_script("convert", "cp \"$raw\" \"$1\" && touch -r \"$raw\" \"$1\"");
        append_filter(app, {"dat", "Rohdaten", dir.file("convert"), ""});
    }

    void write_script(const std::string& name, const std::string& body) {
        write_file(dir.file(name), "#!/bin/sh\necho run >> '" + dir.file("runs") +
                                       "'\nraw=$1; shift\nif [ $# -eq 2 ]; then shift; fi\n" + body + "\n");
        ::chmod(dir.file(name).c_str(), 0755);
    }

    std::string import(const std::string& raw) {
        std::string target = raw;
        prepare_import(app, host, raw, target);
        return target;
    }
};

TEST_F(Import, FilesWithoutAConvertingFilterAreOpenedThemselves) {
    append_filter(app, {"log", "Logger", "", ""});
    for (const std::string& raw : {dir.file("raw/data.csv"), dir.file("raw/a.log"), dir.file("raw/ohne")}) {
        write_file(raw, "x\n");
        EXPECT_EQ(import(raw), raw);
    }
    EXPECT_EQ(runs(), 0);
}

TEST_F(Import, AnUnchangedRawFileIsConvertedOnce) {
    const std::string raw = dir.file("raw/a.DAT");
    write_file(raw, "Datum;Zeit;A\n");
    const std::string target = import(raw);
    EXPECT_EQ(target, dir.file("temp/kurvilo/" + temp_file_name(raw)));
    EXPECT_EQ(read_file(target), "Datum;Zeit;A\n");
    EXPECT_EQ(runs(), 1);

    EXPECT_EQ(import(raw), target);
    EXPECT_EQ(runs(), 1);

    // A changed raw file (another modification time) is converted again.
    ASSERT_TRUE(test::set_file_times(raw, std::time(nullptr) - 3600));
    import(raw);
    EXPECT_EQ(runs(), 2);
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(Import, TestModeShowsTheCommandLineAndConvertsEveryTime) {
    app.settings.converter_test_mode = 1;
    const std::string raw = dir.file("raw/a.dat");
    write_file(raw, "x\n");
    const std::string target = import(raw);
    import(raw);
    EXPECT_EQ(runs(), 2);
    ASSERT_EQ(host.message_boxes.size(), 2u);
    EXPECT_EQ(host.message_boxes[0].title, "Diagnosemeldung-Konverteraufruf");
    EXPECT_EQ(host.message_boxes[0].text, dir.file("convert") + " '" + raw + "' '" + target + "'");
}

TEST_F(Import, AFailingConverterShowsItsOutput) {
    write_script("failing", "echo 'Zeile 3: Datum nicht lesbar'; echo 'Taste drücken' >&2; exit 255");
    write_script("silent", "exit 2");
    write_script("asking", "read answer; echo \"answer: $answer\"; exit 1");
    struct Case {
        const char* script;
        const char* text;
    };
    const Case cases[] = {
        {"failing", "Zeile 3: Datum nicht lesbar\nTaste drücken"},
        {"silent", "Der Konverter endete mit dem Status 2."},
        {"asking", "answer:"},  // reads end of file at once instead of waiting for a key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        app.filters[0].converter = dir.file(c.script);
        host.message_boxes.clear();
        import(dir.file("raw/a.dat"));
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].title, "Fehler");
        EXPECT_EQ(host.message_boxes[0].text, c.text);
    }
}

TEST_F(Import, ARawFileNameNeverRunsAsCode) {
    const std::string name = "Mess $(touch pwned) `touch pwned2` it's; touch pwned3 \".dat";
    const std::string raw = dir.file("raw/" + name);
    write_file(raw, "Datum;Zeit;A\n");
    app.filters[0].config = dir.file("raw/$(touch pwned4) k'.txt");

    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.file("raw"));
    const std::string target = import(raw);
    std::filesystem::current_path(cwd);

    EXPECT_EQ(read_file(target), "Datum;Zeit;A\n");
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(host.message_boxes.empty());
    std::vector<std::string> in_raw;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file("raw"))) {
        in_raw.push_back(entry.path().filename());
    }
    EXPECT_EQ(in_raw, std::vector<std::string>{name});
}

TEST_F(Import, WithoutATemporaryFolderTheFallbackTargetIsUsed) {
    for (const char* name : {"TEMP", "TMP", "XDG_CACHE_HOME", "HOME"}) env.set(name, std::nullopt);
    const std::string raw = dir.file("raw/a.dat");
    write_file(raw, "x\n");
    EXPECT_EQ(import(raw), dir.file("profile/kurvilo.tmp"));
    EXPECT_EQ(read_file(dir.file("profile/kurvilo.tmp")), "x\n");
}

TEST_F(Import, OldTemporaryLogsAreDeletedByTheirAccessTime) {
    const std::string folder = dir.file("temp/kurvilo");
    std::filesystem::create_directories(folder);
    const std::time_t now = std::time(nullptr);
    struct Case {
        const char* name;
        std::time_t accessed;
        bool kept;
    };
    const Case cases[] = {
        {"OLD.csv", now - 2000, false},
        {"OLD2.CSV", now - 2000, false},
        {"RECENT.csv", now - 10, true},
        {"EDGE.csv", now - 1000 + 60, true},
        {"other.txt", now - 5000, true},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        write_file(path, "x");
        // The modification time is old on purpose: it is the raw file's, not the log's age.
        ASSERT_TRUE(test::set_file_times(path, now - 100000, c.accessed));
    }
    EXPECT_EQ(purge_temp_files(1000), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::filesystem::exists(folder + "/" + c.name), c.kept);
    }

    std::filesystem::remove_all(folder);
    EXPECT_EQ(purge_temp_files(0), 0);  // no folder yet: nothing to do, and none is made
    EXPECT_FALSE(std::filesystem::exists(folder));
}
#endif

}  // namespace
}  // namespace kurvilo
