// "&Zuletzt geöffnet": the list keeps the logs opened last, most recent first, without
// duplicates and at most eight, in a file that a restarted window reads again; a file that is
// gone is not opened when chosen.
#include "shell/recent_logs.h"

#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"
#include "test_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace kurvilo {
namespace {

using test::ScratchDir;
using test::write_file;

// Checks the recent list at two levels: first the plain functions that order, number, write and
// read it, then a Shell that keeps it in a file while logs are opened. The file is what windows
// have in common, so a restarted or second window is played by another Shell on the same path. A
// log enters the list only once it has opened, and opening it again moves it to the front. The
// helper here works on its own copy, so the table's lists stay as they are.
std::vector<std::string> after_putting(std::vector<std::string> paths, const std::string& path) {
    put_first(paths, path);
    return paths;
}

TEST(RecentLogList, NewestFirstWithoutDuplicatesAndAtMostEight) {
    const std::vector<std::string> eight{"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"};
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string put;
        std::vector<std::string> after;
    } cases[] = {
        {"into an empty list", {}, "/a", {"/a"}},
        {"a new one goes first", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
        {"a known one moves first", {"/a", "/b", "/c"}, "/c", {"/c", "/a", "/b"}},
        {"the first stays", {"/a", "/b"}, "/a", {"/a", "/b"}},
        {"the ninth drops the oldest", eight, "/i", {"/i", "/a", "/b", "/c", "/d", "/e", "/f", "/g"}},
        {"a known one in a full list drops none", eight, "/h", {"/h", "/a", "/b", "/c", "/d", "/e", "/f", "/g"}},
        {"a path with a line break is not kept", {"/a"}, "/x\ny", {"/a"}},
    };
    for (const Case& c : cases) EXPECT_EQ(after_putting(c.before, c.put), c.after) << c.name;
}

TEST(RecentLogList, MenuTextsNumberTheEntriesAndKeepAmpersands) {
    // A single ampersand in a menu text marks the access key, so the one before the number stays
    // single and those of the path are doubled to be shown.
    EXPECT_EQ(recent_log_menu_text(0, "/daten/a.csv"), "&1 /daten/a.csv");
    EXPECT_EQ(recent_log_menu_text(7, "/daten/Heizung & Kessel.csv"), "&8 /daten/Heizung && Kessel.csv");
    // Eight command numbers stand for the entries, 950 to 957. Index 0 is a valid result, so a
    // number outside must give an empty result and not 0.
    EXPECT_EQ(recent_log_index(950), 0u);
    EXPECT_EQ(recent_log_index(957), 7u);
    EXPECT_FALSE(recent_log_index(958));
    EXPECT_FALSE(recent_log_index(949));
}

TEST(RecentLogList, FileKeepsOrderAndIsReadBackWithoutBlankOrRepeatedLines) {
    ScratchDir dir;
    const std::string file = dir.file("folder/kurvilo_zuletzt.txt");  // the folder is made
    ASSERT_TRUE(write_recent_logs(file, {"/b/ä.csv", "/a.csv"}));
    EXPECT_EQ(read_recent_logs(file), (std::vector<std::string>{"/b/ä.csv", "/a.csv"}));
    // Covers a blank line, a repeat that ends in a carriage return and a last line without an end.
    // The return has to go before the comparison, or the second /x.csv would count as another
    // path.
    write_file(file, "/x.csv\n\n/x.csv\r\n/y.csv");
    EXPECT_EQ(read_recent_logs(file), (std::vector<std::string>{"/x.csv", "/y.csv"}));
    EXPECT_TRUE(read_recent_logs(dir.file("none.txt")).empty());
}

class RecentLogs : public ::testing::Test {
protected:
    RecentLogs() { start(); }

    // A window start as the program makes it, with the list's file in the scratch folder.
    void start() {
        // Called again in a test, this plays a restart: state and shell are new, and only the
        // list's file and the host carry over.
        ShellSeams seams;
        seams.recent_logs_file = list_file;
        state = std::make_unique<AppState>();
        shell = std::make_unique<Shell>(*state, host, seams);
        shell->start_up({{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", dir.path()});
    }
    std::string log(const std::string& name) {
        const std::string path = dir.file(name);
        // The log must be a readable one, since a file that fails to open never reaches the list.
        write_file(path, test::log_with_channels(2));
        return path;
    }
    std::vector<std::string> listed() {
        std::vector<std::string> paths;
        for (const RecentLog& entry : shell->recent_logs()) paths.push_back(entry.path);
        return paths;
    }

    ScratchDir dir;
    // Built from dir, so it has to be declared after it. The folder does not exist until the list
    // is first written.
    std::string list_file = dir.file("profil/kurvilo_zuletzt.txt");
    test::FakeHost host;
    std::unique_ptr<AppState> state;
    std::unique_ptr<Shell> shell;
};

TEST_F(RecentLogs, OpenedLogsAreListedNewestFirstAndSurviveARestart) {
    const std::string a = log("a.csv"), b = log("b.csv"), c = log("c.csv");
    shell->open_file(a);
    shell->open_file(b);
    shell->open_file(c);
    shell->open_file(a);
    EXPECT_EQ(listed(), (std::vector<std::string>{a, c, b}));

    start();  // the window is started again
    EXPECT_EQ(listed(), (std::vector<std::string>{a, c, b}));
    // Index 2 of a, c, b is b, and choosing it from the menu moves it to the front like any other
    // opening.
    shell->on_command(recent_log_first_command + 2);
    ASSERT_NE(state->log.log_file, nullptr);
    EXPECT_EQ(state->log.file_path, b);
    EXPECT_EQ(listed(), (std::vector<std::string>{b, a, c}));
}

TEST_F(RecentLogs, LogsOpenedThroughTheOpenDialogAndTheCommandLineAreListed) {
    const std::string a = log("a.csv"), b = log("b.csv");
    ShellSeams seams;
    seams.recent_logs_file = list_file;
    state = std::make_unique<AppState>();
    shell = std::make_unique<Shell>(*state, host, seams);
    // The log named on the command line is opened by start_up and on_create together, before the
    // dialog's scripted answer b, so b ends up in front.
    shell->start_up({{"/usr/bin/kurvilo", a}, "/usr/bin/kurvilo " + a, dir.path()});
    shell->on_create();
    host.file_choices = {b};
    shell->on_command(901);
    EXPECT_EQ(listed(), (std::vector<std::string>{b, a}));
}

TEST_F(RecentLogs, LogsThatAnotherWindowOpensAppearInTheMenu) {
    const std::string a = log("a.csv"), b = log("b.csv");
    shell->open_file(a);
    test::FakeHost other_host;
    AppState other_state;
    ShellSeams seams;
    seams.recent_logs_file = list_file;
    Shell other(other_state, other_host, seams);
    other.start_up({{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", dir.path()});
    other.open_file(b);
    // The first window has opened nothing since, so b can only reach it through the file: the list
    // is read anew when asked for, not kept from the last opening. The other window in turn kept a
    // when it wrote b.
    EXPECT_EQ(listed(), (std::vector<std::string>{b, a}));
}

TEST_F(RecentLogs, TenLogsKeepTheLastEight) {
    std::vector<std::string> opened;
    for (int i = 0; i < 10; ++i) {
        opened.push_back(log("log" + std::to_string(i) + ".csv"));
        shell->open_file(opened.back());
    }
    // Counted from the back, these are log9 down to log2; log0 and log1 have dropped out.
    EXPECT_EQ(listed(), (std::vector<std::string>(opened.rbegin(), opened.rbegin() + 8)));
    EXPECT_EQ(read_recent_logs(list_file), listed());
}

TEST_F(RecentLogs, ALogThatFailsToOpenIsNotListed) {
    const std::string wrong = dir.file("falsch.csv");
    // The columns are the wrong way round, Zeit before Datum, which makes the opening fail
    // although the file exists.
    write_file(wrong, "Zeit;Datum\n");
    shell->open_file(wrong);
    EXPECT_TRUE(listed().empty());
}

TEST_F(RecentLogs, AGoneFileIsGreyedAndChoosingItKeepsTheLogOnScreen) {
    const std::string gone = log("gone.csv"), kept = log("kept.csv");
    shell->open_file(gone);
    shell->open_file(kept);
    std::filesystem::remove(gone);

    const std::vector<RecentLog> entries = shell->recent_logs();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].exists);
    EXPECT_FALSE(entries[1].exists);

    // Cleared so that the count below covers only the message from choosing the missing file,
    // entry 1 behind the newer one.
    host.message_boxes.clear();
    shell->open_recent_log(1);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Datei konnte nicht geöffnet werden");
    EXPECT_EQ(host.message_boxes[0].title, "Fehler");
    ASSERT_NE(state->log.log_file, nullptr);
    EXPECT_EQ(state->log.file_path, kept);
    EXPECT_EQ(listed(), (std::vector<std::string>{kept, gone})) << "the entry stays: the drive may be back later";
}

TEST_F(RecentLogs, ARelativeNameIsListedAbsolute) {
    const std::string a = log("a.csv");
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    shell->open_file("a.csv");
    // The working folder belongs to the whole process, so it is put back before the check. That
    // also shows the name was made absolute at the opening: resolved only now, a.csv would point
    // into another folder.
    std::filesystem::current_path(here);
    EXPECT_EQ(listed(), (std::vector<std::string>{a}));
}

}  // namespace
}  // namespace kurvilo
