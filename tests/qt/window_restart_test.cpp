// A session in the real main window, wired as the program wires it: a log opened through
// "Ö&ffnen" and Qt's file dialog, the view and the window changed, the window closed; a new
// window started with the same log shows the same view at the same place.
#include "platform/qt/main_window.h"

#include "platform/qt/chart_widget.h"
#include "platform/qt/menu_builder.h"
#include "qt_test_app.h"
#include "window_driving.h"
#include "shell/program_start.h"
#include "support/scratch_dir.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace kurvilo {
namespace {

using test::EnvGuard;
using test::choose_in_next_file_dialog;
using test::menu_action;
using test::ScratchDir;
using test::write_file;

// Two days of hourly rows of two channels.
std::string two_day_log() {
    std::string text = "Datum;Zeit;Vorlauf;Ruecklauf\n";
    for (int day = 20; day <= 21; ++day) {
        for (int hour = 0; hour < 24; ++hour) {
            text += std::to_string(day) + ".10.2012;" + std::to_string(hour) + ":00:00;" + std::to_string(20 + hour % 5) +
                    ";" + std::to_string(hour % 7) + "\n";
        }
    }
    return text;
}

struct View {
    Instant window_start;
    double seconds_per_pixel;
    double value_range;
    double value_offset;
    bool operator==(const View&) const = default;
};

View view_of(const AppState& state) {
    return {state.view.window_start, state.view.seconds_per_pixel, state.view.value_range, state.view.value_offset};
}

class WindowRestart : public ::testing::Test {
protected:
    WindowRestart() {
        test::qt_test_app();
        env.set("USERPROFILE", dir.file("profil"));
        env.set("TEMP", dir.file("temp"));
        env.set("LOCALAPPDATA", dir.file("appdata"));
        std::filesystem::create_directories(dir.file("profil"));
        std::filesystem::create_directories(dir.file("daten"));
        log = dir.file("daten/anlage.csv");
        write_file(log, two_day_log());
    }
    // The program's start: settings search, window creation with the command line's log.
    std::unique_ptr<MainWindow> start(AppState& state, const std::vector<std::string>& words) {
        StartupInput input{{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", dir.path()};
        for (const std::string& w : words) {
            input.command_items.push_back(w);
            input.full_command_line += " " + w;
        }
        auto window = std::make_unique<MainWindow>(state, program_seams(input));
        window->shell().start_up(input);
        window->create();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    ScratchDir dir;
    EnvGuard env;
    std::string log;
};

TEST_F(WindowRestart, TheViewAndTheWindowComeBackWithTheSameLog) {
    View left{};
    std::optional<WindowRect> rect;
    {
        AppState state;
        auto window = start(state, {});
        choose_in_next_file_dialog(log);
        menu_action(*window->menuBar(), 901)->trigger();
        ASSERT_NE(state.log.log_file, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), log + " - Kurvilo");
        const View whole = view_of(state);

        window->move_window({60, 50, 760, 490});  // inside the 800 x 600 offscreen screen
        ChartWidget& client = window->client();
        QTest::keyClick(&client, '+');
        QTest::keyClick(&client, 'h');
        QTest::keyClick(&client, Qt::Key_Up);
        QTest::keyClick(&client, Qt::Key_Right);
        left = view_of(state);
        ASSERT_NE(left, whole);
        rect = window->window_rect();
        window->close();
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("profil/kurvilo.ini")));

    AppState again;
    auto window = start(again, {log});
    ASSERT_NE(again.log.log_file, nullptr);
    EXPECT_EQ(view_of(again), left);
    EXPECT_EQ(window->window_rect(), rect);
    EXPECT_EQ(window->client_width(), 700);
}

TEST_F(WindowRestart, AnotherLogIsShownWholeAfterTheRestart) {
    const std::string other = dir.file("daten/andere.csv");
    write_file(other, two_day_log());
    View whole{};
    {
        AppState state;
        auto window = start(state, {other});
        whole = view_of(state);
        window->close();
    }
    {
        AppState state;
        auto window = start(state, {log});
        QTest::keyClick(&window->client(), '+');
        window->close();
    }
    AppState again;
    auto window = start(again, {other});
    EXPECT_EQ(view_of(again), whole);
}

// The recent logs' sub-menu of "&Datei": filled when it opens, a gone file greyed, and an entry
// chosen there opens its log, also in a window started again.
QMenu* recent_logs_menu(QMenuBar& bar) {
    for (QAction* action : bar.actions().front()->menu()->actions()) {
        if (action->menu() != nullptr && action->text() == QStringLiteral("&Zuletzt geöffnet")) return action->menu();
    }
    return nullptr;
}

std::vector<std::pair<std::string, bool>> entries_of(QMenu& menu) {
    emit menu.aboutToShow();
    std::vector<std::pair<std::string, bool>> entries;
    for (const QAction* action : menu.actions()) entries.emplace_back(action->text().toStdString(), action->isEnabled());
    return entries;
}

TEST_F(WindowRestart, RecentLogsAreOfferedAgainAfterTheRestart) {
    const std::string other = dir.file("daten/andere.csv");
    const std::string gone = dir.file("daten/weg.csv");
    write_file(other, two_day_log());
    write_file(gone, two_day_log());
    {
        AppState state;
        auto window = start(state, {gone});
        QMenu* menu = recent_logs_menu(*window->menuBar());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entries_of(*menu), (std::vector<std::pair<std::string, bool>>{{"&1 " + gone, true}}));
        // Opened as a dropped file is (a file dialog would not run here after an earlier
        // window of this process ended the event loop).
        window->shell().open_file(log);
        window->shell().open_file(other);
        window->close();
    }
    std::filesystem::remove(gone);

    AppState again;
    auto window = start(again, {});
    QMenu* menu = recent_logs_menu(*window->menuBar());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(entries_of(*menu), (std::vector<std::pair<std::string, bool>>{
                                     {"&1 " + other, true}, {"&2 " + log, true}, {"&3 " + gone, false}}));
    menu->actions()[1]->trigger();  // reaches the window as the menu bar's command
    ASSERT_NE(again.log.log_file, nullptr);
    EXPECT_EQ(again.log.file_path, log);
    EXPECT_EQ(entries_of(*menu).front().first, "&1 " + log);
}

}  // namespace
}  // namespace kurvilo
