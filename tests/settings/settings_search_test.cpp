/*
 * Checks which settings file is picked for a log and where the settings go at closing. The
 * candidates are tried in the order given file, the log's own .ini, kurvilo.ini in the log's
 * folder, per-user file; the first that exists is loaded and its path stays in settings_path.
 * save_settings_in_use later writes to that path, so the search decides the place of the save as
 * well. If none exists, the per-user path is kept and the first close creates that file.
 */
#include "settings/settings_search.h"

#include "settings/settings_file.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace kurvilo {
namespace {

using test::EnvGuard;
using test::FakeHost;
using test::read_file;
using test::ScratchDir;
using test::write_file;

// A settings file whose line 5 (small_step_s) tells which candidate was loaded.
void write_marked(const std::string& path, int mark) {
    write_file(path, "0\n800\n0\n600\n" + std::to_string(mark) + "\n");
}

class SettingsSearch : public ::testing::Test {
protected:
    // The profile lies beside the log folder, so the folder's and the per-user kurvilo.ini are
    // different files.
    SettingsSearch() {
        dir.make_folder("logs");
        env.set("USERPROFILE", dir.make_folder("profile"));
    }
    ScratchDir dir;
    EnvGuard env;
};

TEST_F(SettingsSearch, TakesTheFirstCandidateThatExists) {
    const std::string log = dir.file("logs/anlage.csv");
    const std::string candidates[4] = {dir.file("given.ini"), dir.file("logs/anlage.ini"),
                                       dir.file("logs/kurvilo.ini"), dir.file("profile/kurvilo.ini")};
    // Bit i stands for candidates[i], whose mark is 1 + i. With present = 6 the log's own file
    // (bit 1) and the folder's (bit 2) exist; first becomes 1 and small_step_s must be 2.
    for (int present = 0; present < 16; ++present) {
        SCOPED_TRACE("present candidates (bit mask): " + std::to_string(present));
        for (int i = 0; i < 4; ++i) {
            // Files of the previous round are still there, so each is removed before it is perhaps
            // written again; removing a missing one is no error.
            std::filesystem::remove(candidates[i]);
            if (present & (1 << i)) write_marked(candidates[i], 1 + i);
        }
        int first = -1;
        // Counting down leaves the lowest set bit in first, the candidate that has to win.
        for (int i = 3; i >= 0; --i) {
            if (present & (1 << i)) first = i;
        }

        AppState app;
        FakeHost host;
        locate_and_load_settings(app, host, log, candidates[0]);
        EXPECT_EQ(app.settings.small_step_s, first < 0 ? 3600 : 1 + first);
        // The file in use is the one loaded, else the last one tried: the per-user file.
        EXPECT_EQ(app.settings.settings_path, candidates[first < 0 ? 3 : first]);
        // One move at most: later candidates are not loaded on top of the first.
        EXPECT_EQ(host.moves.size(), first < 0 ? 0u : 1u);
    }
}

TEST_F(SettingsSearch, WithoutALogOnlyTheGivenAndThePerUserFileCount) {
    write_marked(dir.file("profile/kurvilo.ini"), 4);
    AppState app;
    FakeHost host;
    locate_and_load_settings(app, host, "", "");
    EXPECT_EQ(app.settings.small_step_s, 4);
    EXPECT_EQ(app.settings.settings_path, dir.file("profile/kurvilo.ini"));
}

// Shift skips the search as a whole: neither the marked files nor the per-user fallback may
// replace the path set before.
TEST_F(SettingsSearch, ShiftHeldReadsNothing) {
    write_marked(dir.file("logs/anlage.ini"), 2);
    write_marked(dir.file("profile/kurvilo.ini"), 4);
    AppState app;
    app.settings.settings_path = "/chosen/earlier.ini";
    FakeHost host;
    host.shift = true;
    locate_and_load_settings(app, host, dir.file("logs/anlage.csv"), "");
    EXPECT_EQ(app.settings.small_step_s, 3600);
    EXPECT_EQ(app.settings.settings_path, "/chosen/earlier.ini");
    EXPECT_TRUE(host.moves.empty());
}

// The log's own candidate swaps the last extension for .ini, so a.b.csv gives a.b.ini, and there
// is none without a dot in the file name. The folder candidate needs a folder in the path. A
// candidate that does not exist is compared as the table's empty string.
TEST(SettingsCandidates, FromTheLogsPath) {
    struct Case {
        const char* log;
        const char* own;     // "" for none
        const char* folder;  // "" for none
    };
    const Case cases[] = {
        {"/daten/anlage.csv", "/daten/anlage.ini", "/daten/kurvilo.ini"},
        {"/daten/a.b.csv", "/daten/a.b.ini", "/daten/kurvilo.ini"},
        {"/daten/anlage", "", "/daten/kurvilo.ini"},
        {"/home/u/.logs/anlage", "", "/home/u/.logs/kurvilo.ini"},  // a dot in a folder only
        {"anlage.csv", "anlage.ini", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        EXPECT_EQ(log_settings_candidate(c.log).value_or(""), c.own);
        EXPECT_EQ(folder_settings_candidate(c.log).value_or(""), c.folder);
    }
}

#ifdef _WIN32
TEST(SettingsInUse, ThePerUserFileIsInTheProfileFolder) {
    ScratchDir dir;
    EnvGuard env;
    env.set("USERPROFILE", dir.path());
    AppState app;
    FakeHost host;
    locate_and_load_settings(app, host, dir.file("daten/anlage.csv"), "");
    ASSERT_EQ(app.settings.settings_path, dir.file("kurvilo.ini"));

    app.settings.small_step_s = 42;
    save_settings_in_use(app, host);
    AppState next;
    // No log is named, so the 42 can come only from the per-user file.
    locate_and_load_settings(next, host, "", "");
    EXPECT_EQ(next.settings.small_step_s, 42);
}
#else
// With USERPROFILE and XDG_CONFIG_HOME unset, the path is built from HOME. Mode 0700 opens the new
// folder to its owner alone.
TEST(SettingsInUse, ThePerUserFileAndItsFolderAreCreatedAtTheFirstClose) {
    ScratchDir dir;
    EnvGuard env;
    env.set("USERPROFILE", std::nullopt);
    env.set("XDG_CONFIG_HOME", std::nullopt);
    env.set("HOME", dir.path());
    AppState app;
    FakeHost host;
    locate_and_load_settings(app, host, dir.file("anlage.csv"), "");
    const std::string per_user = dir.file(".config/kurvilo/kurvilo.ini");
    ASSERT_EQ(app.settings.settings_path, per_user);

    app.settings.small_step_s = 42;
    save_settings_in_use(app, host);
    struct stat status {};
    ASSERT_EQ(::stat(dir.file(".config/kurvilo").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    AppState next;
    locate_and_load_settings(next, host, "", "");
    EXPECT_EQ(next.settings.small_step_s, 42);
}
#endif

TEST(SettingsInUse, NoFileInUseWritesNowhere) {
    ScratchDir dir;
    EnvGuard env;
    env.set("USERPROFILE", dir.path());
    AppState app;  // Shift was held at start: no settings file found
    FakeHost host;
    save_settings_in_use(app, host);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

#ifndef _WIN32
TEST(SettingsInUse, WritingReplacesTheFileWholeAndKeepsLinksAndPermissions) {
    ScratchDir dir;
    write_file(dir.file("real.ini"), "old\n");
    ::chmod(dir.file("real.ini").c_str(), 0640);
    std::filesystem::create_symlink("real.ini", dir.file("link.ini"));
    AppState app;
    app.settings.settings_path = dir.file("link.ini");
    FakeHost host;
    save_settings_in_use(app, host);

    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.ini")));
    EXPECT_EQ(read_file(dir.file("real.ini")).substr(0, 6), "0\n800\n");
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("real.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    // Nothing but the file and the link: no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}
#endif

// Two ways to fail: the path is itself a folder, or its parent folder does not exist. The absent
// parent is not created, unlike the per-user folder.
TEST(SettingsInUse, AFileThatCannotBeWrittenIsSkippedSilently) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("taken.ini"));
    AppState app;
    FakeHost host;
    for (const std::string& path : {dir.file("taken.ini"), dir.file("missing/folder/k.ini")}) {
        app.settings.settings_path = path;
        save_settings_in_use(app, host);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken.ini")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("taken.ini")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    EXPECT_TRUE(host.message_boxes.empty());
}

}  // namespace
}  // namespace kurvilo
