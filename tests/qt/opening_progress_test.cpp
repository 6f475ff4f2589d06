// A long opening in the window: after half a second the status bar shows a progress bar with
// the share read, the time left and "Abbrechen"; the window keeps painting, other input is
// held, and Escape or "Abbrechen" stops the opening with the log that was open still shown.
// The scan is made slow through the opening's seam.
#include "platform/qt/main_window.h"
#include "qt_test_app.h"
#include "support/scratch_dir.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace kurvilo {
namespace {

using test::write_file;

class OpeningProgressWindow : public ::testing::Test {
protected:
    OpeningProgressWindow() {
        test::qt_test_app();
        env.set("XDG_CACHE_HOME", dir.file("cache"));
        env.set("USERPROFILE", dir.make_folder("profile"));
        write_file(open_log_path, "Datum;Zeit;Alt\n20.10.2012;19:07:00;1\n20.10.2012;19:08:00;2\n");
        write_file(next_log_path, "Datum;Zeit;Neu\n20.10.2012;19:07:00;1\n20.10.2012;19:08:00;2\n");
    }

    test::ScratchDir dir;
    test::EnvGuard env;
    std::string open_log_path = dir.file("alt.csv");
    std::string next_log_path = dir.file("neu.csv");
};

TEST_F(OpeningProgressWindow, EscapeOrAbbrechenStopsTheOpeningAndTheOpenLogStays) {
    for (const bool by_button : {false, true}) {
        SCOPED_TRACE(by_button ? "Abbrechen" : "Escape");
        AppState state;
        ShellSeams seams;
        bool slow = false;
        seams.log.before_first_scan = [&slow](LogFile&) {
            if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        };
        MainWindow window(state, seams);
        window.shell().start_up({{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", dir.path()});
        window.create();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.shell().open_file(open_log_path);
        ASSERT_EQ(state.log.file_path, open_log_path);
        const QString title = window.windowTitle();

        slow = true;
        int share = -1;
        bool stopped = false;
        QTimer watcher;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* bar = window.findChild<QProgressBar*>("opening_progress");
            if (bar == nullptr || stopped) return;
            share = bar->value();
            stopped = true;
            // Through the window, as the window system hands them over.
            if (by_button) {
                const QPushButton* cancel = window.findChild<QPushButton*>("opening_cancel");
                QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, cancel->mapTo(&window, cancel->rect().center()));
            } else {
                QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
            }
        });
        watcher.start(50);
        window.shell().open_file(next_log_path);
        watcher.stop();
        EXPECT_TRUE(stopped) << "no progress bar came";
        EXPECT_GE(share, 0);
        EXPECT_EQ(state.log.file_path, open_log_path);
        EXPECT_EQ(state.log.channels[0].name, "Alt");
        EXPECT_EQ(window.windowTitle(), title);
        EXPECT_EQ(window.findChild<QProgressBar*>("opening_progress"), nullptr) << "the bar is gone";
    }
}

}  // namespace
}  // namespace kurvilo
