// Every file the viewer writes, in a folder that other users may write to (mode 1777, as /tmp):
// a link that a second user planted under the name the user chose must not redirect the write
// into the user's own file, and a file of that user (even with mode 0666) is never written into.
#include "filters/filter_list.h"
#include "settings/settings_file.h"
#include "settings/settings_search.h"
#include "shell/file_commands.h"
#include "shell/measurement_report.h"
#include "shell/recent_logs.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"
#include "support/second_user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kurvilo {
namespace {

#ifndef _WIN32
using test::read_file;
using test::ScratchDir;
using test::SecondUser;
using test::write_file;

// Runs each of the viewer's file writers against a shared folder where a second user already holds
// the target name, first as a link and then as a plain file. The table pairs a file name with a
// function that brings one writer to write under that name, and the first test puts every entry
// through both situations. What counts is the state of the files afterwards, since the writers'
// own results are not looked at. The second test covers the message given when the save at closing
// is refused.
struct Writer {
    const char* name;
    const char* file_name;  // the name the writer writes in the shared folder
    std::function<void(AppState&, test::FakeHost&, const std::string& shared, const std::string& path)> write;
};

// Writers that take a path get the planted one directly or as the answer to the file dialog; the
// others work out their own, so their entries steer them through the environment or a program
// path. A new entry must end up at exactly file_name in the shared folder, or the test passes
// without touching the planted file.
const Writer writers[] = {
    {"settings at closing", "kurvilo.ini",
     [](AppState& app, test::FakeHost& host, const std::string&, const std::string& path) {
         app.settings.settings_path = path;
         save_settings_in_use(app, host);
     }},
    {"Einstellungen sichern", "anlage.ini",
     [](AppState& app, test::FakeHost& host, const std::string&, const std::string& path) {
         host.file_choices = {path};
         save_settings_from_dialog(app, host);
     }},
    {"Palette speichern", "palette.csv",
     [](AppState& app, test::FakeHost& host, const std::string&, const std::string& path) {
         host.file_choices = {path};
         export_palette(app, host);
     }},
    {"filter list", "kurvilo.flf",
     [](AppState& app, test::FakeHost&, const std::string& shared, const std::string&) {
         test::EnvGuard env;
         env.set("USERPROFILE", shared);
         // Gives the list one filter, so there is something to save.
         append_filter(app, {"raw", "Rohdaten", "rohwand", "config.txt"});
         save_filter_list(app);
     }},
    {"recent logs", "kurvilo_zuletzt.txt",
     [](AppState&, test::FakeHost&, const std::string&, const std::string& path) {
         write_recent_logs(path, {"/home/user/a.csv"});
     }},
    {"report", "kurvilo_tmp.txt",
     [](AppState&, test::FakeHost&, const std::string& shared, const std::string&) {
         test::EnvGuard env;
         // TEMP and TMP are unset so that the test machine's own values play no part, and the
         // cache folder is set beside the shared one, inside the scratch folder.
         env.set("TEMP", std::nullopt);
         env.set("TMP", std::nullopt);
         env.set("XDG_CACHE_HOME", shared + "/../cache");
         write_report_file(shared + "/kurvilo", "geklickt\n");
     }},
};

TEST(PlantedFiles, NoWriterFollowsAnotherUsersLinkOrWritesIntoTheirFile) {
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        ScratchDir dir;
        const std::string own = dir.make_folder("home") + "/messung.csv";
        write_file(own, "the user's own file");
        const std::string shared = dir.make_folder("shared");
        SecondUser::share(shared);
        const std::string path = shared + "/" + writer.file_name;
        {
            // The second user stays in scope while the writer runs. Taking the path over is
            // asserted because a link still owned by the test's own user would be a different
            // case.
            SecondUser other;
            std::filesystem::create_symlink(own, path);
            ASSERT_TRUE(other.take(path));
            AppState app;
            test::FakeHost host;
            writer.write(app, host, shared, path);
        }
        EXPECT_EQ(read_file(own), "the user's own file");
        // The link must also still be there: replacing it with a regular file would leave the
        // user's file intact but is not accepted either.
        EXPECT_TRUE(std::filesystem::is_symlink(path));

        // Removes the link itself, not its target; with the link left in place, the next line
        // would write through it into the user's own file.
        std::filesystem::remove(path);
        write_file(path, "the second user's file");
        ::chmod(path.c_str(), 0666);
        {
            // Mode 0666 lets everybody write, so the file's permissions alone would not stop the
            // writer; it has to hold back because the owner is another user.
            SecondUser other;
            ASSERT_TRUE(other.take(path));
            AppState app;
            test::FakeHost host;
            writer.write(app, host, shared, path);
        }
        EXPECT_EQ(read_file(path), "the second user's file");
        // Looked at once after both rounds, so a partial file left behind by either of them is
        // found.
        for (const auto& entry : std::filesystem::directory_iterator(shared))
            EXPECT_EQ(entry.path().string().find(".part-"), std::string::npos) << entry.path();
    }
}

// The save at closing shows no box, but says on standard error and in the status bar why the
// settings were not saved.
TEST(PlantedFiles, TheSettingsSaveAtClosingSaysWhyItWasRefused) {
    ScratchDir dir;
    const std::string shared = dir.make_folder("shared");
    SecondUser::share(shared);
    const std::string path = shared + "/kurvilo.ini";
    // The target does not exist, so a save that followed the link would create it, which the last
    // check of this test would notice.
    std::filesystem::create_symlink(dir.file("elsewhere.ini"), path);
    SecondUser other;
    // The message expected below speaks of another user's link, so the link has to change hands
    // before the save.
    ASSERT_TRUE(other.take(path));
    AppState app;
    test::FakeHost host;
    app.settings.settings_path = path;
    ::testing::internal::CaptureStderr();
    save_settings_in_use(app, host);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(host.message_boxes.empty());
    // The same words are looked for in the status bar and on standard error, so rewording the
    // message in one place only breaks this test.
    EXPECT_NE(host.status().find("Verweis eines anderen Benutzers"), std::string::npos) << host.status();
    EXPECT_NE(errors.find("Verweis eines anderen Benutzers"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere.ini")));
}
#endif

}  // namespace
}  // namespace kurvilo
