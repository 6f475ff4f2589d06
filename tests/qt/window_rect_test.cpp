// The main window's rectangle from a settings file holding the extremes of lines 1 to 4: the
// window starts with a size a window can have and its title bar on the desktop (the
// arithmetic in 64 bits, so the sanitizer build finds no overflow either).
#include "platform/qt/main_window.h"

#include "platform/window_geometry.h"
#include "qt_test_app.h"
#include "shell/program_start.h"
#include "support/scratch_dir.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

TEST(WindowRect, TheExtremesOfTheSettingsFileGiveAReachableWindow) {
    test::qt_test_app();
    test::ScratchDir dir;
    test::EnvGuard env;
    env.set("USERPROFILE", dir.make_folder("profil"));
    const char* rectangles[] = {"-2147483648\n2147483647\n-2147483648\n2147483647\n",
                                "2147483647\n-2147483648\n2147483647\n-2147483648\n"};
    for (const char* lines : rectangles) {
        SCOPED_TRACE(lines);
        test::write_file(dir.file("profil/kurvilo.ini"), lines);
        AppState state;
        const StartupInput input{{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", dir.path()};
        MainWindow window(state, program_seams(input));
        window.shell().start_up(input);
        window.create();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        EXPECT_LE(window.width(), window_size_max);
        EXPECT_LE(window.height(), window_size_max);
        EXPECT_LT(window.x(), desktop.right());
        EXPECT_GT(window.x() + window.width(), desktop.left());
        EXPECT_GE(window.y(), desktop.top());
        EXPECT_LT(window.y(), desktop.bottom());
        window.close();
    }
}

}  // namespace
}  // namespace kurvilo
