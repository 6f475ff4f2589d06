// The window's start-up with files that are no regular files: a FIFO (which would block
// the open until a writer comes) or /dev/zero (which never ends) as the log, the settings
// file named on the command line, the per-user settings file and the filter list. Each is
// passed over or refused with the opening's message; nothing waits.
#include "filters/filter_list.h"
#include "settings/settings_search.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kurvilo {
namespace {

#ifndef _WIN32
using test::ScratchDir;
using test::write_file;

constexpr const char* good_log = "Datum;Zeit;A\n12.01.2026;10:00:00;1\n12.01.2026;10:01:00;2\n";

TEST(HostileFiles, NoFifoNorDeviceHoldsUpTheStart) {
    ScratchDir dir;
    test::EnvGuard env;
    env.set("USERPROFILE", dir.make_folder("profile"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("profile/kurvilo.flf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.file("profile/kurvilo.ini"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.csv"));
    write_file(dir.file("good.csv"), good_log);

    struct Case {
        const char* name;
        std::string log;
        std::string settings;
        bool opens;
    };
    const Case cases[] = {
        {"a FIFO as log and settings", dir.file("fifo"), dir.file("fifo"), false},
        {"/dev/zero as log", "/dev/zero", "/dev/zero", false},
        {"a link to /dev/zero as log", dir.file("zero.csv"), dir.file("zero.csv"), false},
        {"a good log, a FIFO as settings", dir.file("good.csv"), dir.file("fifo"), true},
        {"a good log, /dev/zero as settings", dir.file("good.csv"), "/dev/zero", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState app;
        test::FakeHost host;
        ShellSeams seams;
        seams.load_user_settings = [](AppState& a, Host& h) { locate_and_load_settings(a, h, "", ""); };
        plug_settings_into(seams.log, c.settings);
        seams.load_filter_list = [](AppState& a, Host&) { load_filter_list(a); };
        Shell shell(app, host, seams);
        shell.start_up({{"/usr/bin/kurvilo", c.log, c.settings}, "/usr/bin/kurvilo", dir.path()});
        shell.on_create();
        EXPECT_TRUE(app.filters.empty());
        EXPECT_EQ(host.title, c.log + " - Kurvilo");
        EXPECT_EQ(app.log.log_file != nullptr, c.opens);
        if (c.opens) {
            EXPECT_TRUE(host.message_boxes.empty());
        } else {
            ASSERT_EQ(host.message_boxes.size(), 1u);
            EXPECT_EQ(host.message_boxes[0].text, "Datei konnte nicht geöffnet werden");
        }
        shell.on_destroy();  // the settings are written: never into a FIFO or a device
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("profile/kurvilo.ini")));
        EXPECT_TRUE(std::filesystem::is_fifo(dir.file("fifo")));
    }
}
#endif

}  // namespace
}  // namespace kurvilo
