#include "filters/import.h"

#include "filters/filter_list.h"
#include "import_bench.h"
#include "platform/ownership.h"
#include "shell/log_opening.h"
#include "support/process_ended.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

using test::EnvGuard;
using test::process_has_ended;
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
    ::chmod(folder.c_str(), 0700);
    const std::string own = "0123456789ABCDEF0123456789ABCDEF";
    const std::time_t now = std::time(nullptr);
    struct Case {
        std::string name;
        std::time_t accessed;
        bool kept;
    };
    const Case cases[] = {
        {own + ".csv", now - 2000, false},
        {own + ".src", now - 2000, false},  // the side file goes with its log
        {"A" + own.substr(1) + ".csv", now - 10, true},
        {"B" + own.substr(1) + ".csv", now - 1000 + 60, true},
        {"C" + own.substr(1) + ".CSV", now - 2000, true},  // not a name the viewer gives
        {"c" + own.substr(1) + ".csv", now - 2000, true},
        {"OLD.csv", now - 2000, true},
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

// Another user's link where the viewer's folder or one of its logs would be: the purge
// deletes nothing it points at, and nothing in a folder it does not own.
TEST_F(Import, ThePurgeNeverFollowsALinkNorWorksInAForeignFolder) {
    const std::string data = dir.make_folder("daten");
    const std::string old_log = "00000000000000000000000000000000.csv";
    write_file(data + "/" + old_log, "the user's own data");
    const std::time_t now = std::time(nullptr);
    ASSERT_TRUE(test::set_file_times(data + "/" + old_log, now - 100000, now - 100000));

    std::filesystem::create_directory_symlink(data, dir.file("temp/kurvilo"));  // the folder is a link
    EXPECT_EQ(purge_temp_files(0), 0);
    EXPECT_EQ(read_file(data + "/" + old_log), "the user's own data");

    std::filesystem::remove(dir.file("temp/kurvilo"));
    const std::string folder = dir.make_folder("temp/kurvilo");
    ::chmod(folder.c_str(), 0700);
    std::filesystem::create_symlink(data + "/" + old_log, folder + "/" + old_log);  // a log is a link
    EXPECT_EQ(purge_temp_files(0), 0);
    EXPECT_EQ(read_file(data + "/" + old_log), "the user's own data");

    std::filesystem::remove(folder + "/" + old_log);
    write_file(folder + "/" + old_log, "x");
    ASSERT_TRUE(test::set_file_times(folder + "/" + old_log, now - 100000, now - 100000));
    {
        const CheckedUserIdOverride another_user(::geteuid() + 1);  // the folder is someone else's
        EXPECT_EQ(purge_temp_files(0), 0);
        EXPECT_TRUE(std::filesystem::exists(folder + "/" + old_log));
    }
    ::chmod(folder.c_str(), 0770);  // ours, but the group may write in it
    EXPECT_EQ(purge_temp_files(0), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + old_log));
}

// The name shifts by six bits and adds each byte, so the endings (c, d) and (c - 1, d + 64)
// give one name, and so do such pairs further in.
TEST(TempFileName, CollidingPathsOfTheHash) {
    const std::pair<const char*, const char*> pairs[] = {
        {"/daten/Kessel_b0.dat", "/daten/Kessel_ap.dat"},
        {"/daten/Kessel_10.dat", "/daten/Kessel_0p.dat"},
        {"/daten/z9.dat", "/daten/yy.dat"},
        {"/daten/b0-1.dat", "/daten/ap-1.dat"},  // the pair need not stand at the end
        {"/m/K3.dat", "/m/Js.dat"},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(a);
        EXPECT_EQ(temp_file_name(a), temp_file_name(b));
    }
}

// Copies made with cp -p or unpacked from an archive share their modification time; the
// side file tells their logs apart.
TEST_F(Import, TwoRawFilesOfOneNameEachOpenWithTheirOwnData) {
    const std::string a = dir.file("raw/Kessel_b0.dat");
    const std::string b = dir.file("raw/Kessel_ap.dat");
    ASSERT_EQ(temp_file_name(a), temp_file_name(b));
    write_file(a, "Datum;Zeit;Kessel_b0\n");
    write_file(b, "Datum;Zeit;Kessel_ap\n");
    const std::time_t when = std::time(nullptr) - 7200;
    ASSERT_TRUE(test::set_file_times(a, when));
    ASSERT_TRUE(test::set_file_times(b, when));

    EXPECT_EQ(read_file(import(a)), "Datum;Zeit;Kessel_b0\n");
    EXPECT_EQ(read_file(import(b)), "Datum;Zeit;Kessel_ap\n");
    EXPECT_EQ(read_file(import(a)), "Datum;Zeit;Kessel_b0\n");
    EXPECT_EQ(runs(), 3);
    EXPECT_EQ(read_file(import(a)), "Datum;Zeit;Kessel_b0\n");  // unchanged: reused
    EXPECT_EQ(runs(), 3);

    // A log without its side file (or with another's) is made again; the log stays a log.
    const std::string target = import(a);
    std::filesystem::remove(source_note_path(target));
    import(a);
    EXPECT_EQ(runs(), 4);
    EXPECT_TRUE(std::filesystem::exists(source_note_path(target)));
    EXPECT_TRUE(host.message_boxes.empty());
}

// A link planted at the log's name in a shared TEMP would make the converter overwrite the
// file it points at. Such a folder is passed over for the user's own cache folder; when
// that is not private either, a message says so and nothing runs.
TEST_F(Import, ASharedTemporaryFolderIsNotUsed) {
    const std::string shared = dir.make_folder("shared");
    ::chmod(shared.c_str(), 01777);
    env.set("TEMP", shared);
    const std::string raw = dir.file("raw/a.dat");
    write_file(raw, "Datum;Zeit;A\n");
    const std::string victim = dir.file("victim.txt");
    write_file(victim, "the user's own file");
    const std::string planted = shared + "/kurvilo/" + temp_file_name(raw);

    struct Case {
        const char* name;
        mode_t folder_mode;
    };
    for (const Case& c : {Case{"a folder others may write to", 0777}, Case{"the group may write", 0770}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(shared + "/kurvilo");
        std::filesystem::create_directory(shared + "/kurvilo");
        ::chmod((shared + "/kurvilo").c_str(), c.folder_mode);
        std::filesystem::create_symlink(victim, planted);

        const std::string target = import(raw);
        EXPECT_EQ(target, dir.file("cache/kurvilo/" + temp_file_name(raw)));
        EXPECT_EQ(read_file(target), "Datum;Zeit;A\n");
        EXPECT_EQ(read_file(victim), "the user's own file");
        EXPECT_TRUE(host.message_boxes.empty());
        std::filesystem::remove_all(dir.file("cache"));
    }

    // Owned by another user (the check's user id differs from the files' owner): the cache
    // folder, made by the test, counts as another's too.
    const CheckedUserIdOverride another_user(::geteuid() + 1);
    const int before = runs();
    std::string target = raw;
    EXPECT_FALSE(prepare_import(app, host, raw, target));
    EXPECT_EQ(target, raw);
    EXPECT_EQ(runs(), before);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].title, "Fehler");
    EXPECT_NE(host.message_boxes[0].text.find("Kein sicherer Ordner"), std::string::npos);
    EXPECT_EQ(read_file(victim), "the user's own file");
}

// In the user's own folder a stale link or FIFO at the log's name (left from a time the
// folder was shared) is removed before the converter writes.
TEST_F(Import, AStaleTargetThatIsNoOwnFileIsRemovedFirst) {
    const std::string raw = dir.file("raw/a.dat");
    write_file(raw, "Datum;Zeit;A\n");
    const std::string victim = dir.file("victim.txt");
    write_file(victim, "the user's own file");
    const std::string folder = dir.make_folder("temp/kurvilo");
    ::chmod(folder.c_str(), 0700);
    const std::string stale = folder + "/" + temp_file_name(raw);

    std::filesystem::create_symlink(victim, stale);
    EXPECT_EQ(read_file(import(raw)), "Datum;Zeit;A\n");
    EXPECT_EQ(read_file(victim), "the user's own file");

    std::filesystem::remove(stale);
    ASSERT_EQ(::mkfifo(stale.c_str(), 0600), 0);
    EXPECT_EQ(read_file(import(raw)), "Datum;Zeit;A\n");
    EXPECT_EQ(runs(), 2);
}

TEST(ConverterCommandLine, APathThatLooksLikeAnOptionStartsWithDotSlash) {
    const FilterEntry filter{"dat", "", "conv", "-k.txt"};
    EXPECT_EQ(converter_command_line(filter, "-rf.dat", "/tmp/T.csv").value_or("(none)"),
              "conv './-rf.dat' './-k.txt' '/tmp/T.csv'");
    EXPECT_EQ(converter_command_line(filter, "a-rf.dat", "/tmp/T.csv").value_or("(none)"),
              "conv 'a-rf.dat' './-k.txt' '/tmp/T.csv'");
}

// pid of a process the converter started, from the file it wrote; 0 when there is none.
long pid_in(const std::string& path) {
    const std::string text = read_file(path);
    return text.empty() ? 0 : std::stol(text);
}

// The window's cancel button stopped a converter that would sleep for ten minutes, with a
// child of its own: both end, the partial log goes, and nothing is opened.
TEST_F(Import, AStoppedConverterEndsWithItsChildrenAndOpensNothing) {
    // A child in the converter's process group, and one that left it (setsid) and keeps making
    // the target anew.
    write_script("hanging", "echo partial > \"$1\"; sleep 600 & echo $! > '" + dir.file("child") + "'; wait");
    write_script("escaping", "setsid sh -c 'echo $$ > \"" + dir.file("child") +
                                 "\"; while true; do echo x > \"'\"$1\"'\"; sleep 0.05; done' & wait");
    for (const char* script : {"hanging", "escaping"}) {
        SCOPED_TRACE(script);
        app.filters[0].converter = dir.file(script);
        host = test::FakeHost{};
        host.cancel_converter_after_ms = 300;
        const std::string raw = dir.file("raw/a.dat");
        write_file(raw, "x\n");

        LogSeams seams;
        seams.prepare_import = prepare_import;
        open_log(app, host, raw, seams);
        EXPECT_EQ(app.log.log_file, nullptr);
        ASSERT_EQ(host.message_boxes.size(), 1u);
        EXPECT_EQ(host.message_boxes[0].text, "Konvertierung abgebrochen");
        EXPECT_EQ(host.converter_ends, 1);
        ASSERT_FALSE(host.converter_waits.empty());
        EXPECT_EQ(host.converter_waits.back().first, "a.dat");
        EXPECT_GE(host.converter_waits.back().second, 300);
        const long child = pid_in(dir.file("child"));
        ASSERT_GT(child, 0);
        for (int i = 0; i < 100 && !process_has_ended(child); ++i) ::usleep(10000);
        EXPECT_TRUE(process_has_ended(child));
        ::usleep(200000);  // long enough for a child still running to make the target again
        EXPECT_FALSE(std::filesystem::exists(dir.file("temp/kurvilo/" + temp_file_name(raw))));
    }
}

// A converter that leaves a child holding its output: the log opens when the converter
// itself ends.
TEST_F(Import, TheConverterIsWaitedForNotItsOutput) {
    write_script("forking", "cp \"$raw\" \"$1\"; sleep 600 & echo $! > '" + dir.file("child") + "'");
    app.filters[0].converter = dir.file("forking");
    const std::string raw = dir.file("raw/a.dat");
    write_file(raw, "Datum;Zeit;A\n12.01.2026;10:00:00;1\n12.01.2026;10:01:00;2\n");
    LogSeams seams;
    seams.prepare_import = prepare_import;
    open_log(app, host, raw, seams);
    EXPECT_NE(app.log.log_file, nullptr);
    for (const auto& box : host.message_boxes) ADD_FAILURE() << box.title << ": " << box.text;
    const long child = pid_in(dir.file("child"));
    ASSERT_GT(child, 0);
    EXPECT_FALSE(process_has_ended(child));  // still running: nobody waited for it
    ::kill(static_cast<pid_t>(child), SIGKILL);
}
// A converter that prints nothing and writes nothing (here for a second, in use a minute) is
// ended, as "--export" of its raw file would wait for good; the open says why and opens nothing.
TEST_F(Import, AConverterThatHangsSilentlyIsEnded) {
    write_script("silent", "echo started; sleep 600");
    write_script("writing", "i=0; while [ $i -lt 20 ]; do echo row >> \"$1\"; sleep 0.1; i=$((i+1)); done; cp \"$raw\" \"$1\"");
    const std::string raw = dir.file("raw/a.dat");
    write_file(raw, "Datum;Zeit;A\n12.01.2026;10:00:00;1\n12.01.2026;10:01:00;2\n");
    LogSeams seams;
    seams.prepare_import = [](AppState& a, Host& h, const std::string& path, std::string& target) {
        return prepare_import_with_quiet_limit(a, h, path, target, 1000);
    };
    app.filters[0].converter = dir.file("silent");
    open_log(app, host, raw, seams);
    EXPECT_EQ(app.log.log_file, nullptr);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text,
              "Der Konverter hat 1 s lang nichts ausgegeben und seine Zieldatei nicht vergrößert; er wurde beendet.");

    // Two seconds of quiet output, but a growing target: not ended.
    host.message_boxes.clear();
    app.filters[0].converter = dir.file("writing");
    open_log(app, host, raw, seams);
    EXPECT_NE(app.log.log_file, nullptr);
    EXPECT_TRUE(host.message_boxes.empty());
}

// The quiet limit from KURVILO_CONVERTER_QUIET_S: whole seconds from 1 to a day; anything else
// leaves the minute.
TEST(ConverterQuietLimit, TheVariableGivesWholeSecondsWithinADay) {
    const struct {
        const char* value;
        std::int64_t limit_ms;
    } cases[] = {{nullptr, 60000}, {"1", 1000}, {"86400", 86400000}, {"", 60000}, {"0", 60000},
                 {"-5", 60000}, {"86401", 60000}, {"5s", 60000}, {" 5", 60000}, {"1.5", 60000}};
    for (const auto& c : cases) EXPECT_EQ(converter_quiet_limit(c.value), c.limit_ms) << (c.value ? c.value : "unset");
}

// Megabytes of messages: the box shows the first and the last twenty lines, each cut short.
TEST_F(Import, AConverterThatPrintsMegabytesShowsItsFirstAndLastLines) {
    write_script("chatty", "awk 'BEGIN { for (i = 0; i < 50000; ++i) printf \"Zeile %d: %0300d\\n\", i, 0 }'; "
                           "echo 'Fehler am Ende'; exit 1");
    app.filters[0].converter = dir.file("chatty");
    import(dir.file("raw/a.dat"));
    ASSERT_EQ(host.message_boxes.size(), 1u);
    const std::string& text = host.message_boxes[0].text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 40);
    EXPECT_EQ(text.rfind("Zeile 0: 000", 0), 0u);
    EXPECT_NE(text.find("Zeilen ausgelassen"), std::string::npos);
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "Fehler am Ende");
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = text.find('\n', start);
        EXPECT_LE(text.substr(start, end - start).size(), 210u);
    }
}
#endif

}  // namespace
}  // namespace kurvilo
