// The viewer's dialogs opened from their commands in the real main window: each opens modal
// over the window with its identifier and leaves again by its close box.
#include "platform/qt/main_window.h"

#include "logdata/log_file.h"
#include "platform/qt/menu_builder.h"
#include "qt_test_app.h"
#include "window_driving.h"

#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace kurvilo {
namespace {

using test::menu_action;

// Runs look on the modal dialog once it is open, then closes it with its close box.
void when_dialog_open(std::function<void(QDialog&)> look) {
    // Arm this before the command runs: a modal command returns only once its dialog is closed, so
    // the timer has to fire inside the dialog's own event loop.
    QTimer::singleShot(0, [look] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // No modal dialog is up yet, so the same look is queued again for the next pass of the
        // event loop.
        if (!dialog) return when_dialog_open(look);
        look(*dialog);
        // Closing ends the dialog's loop and lets the waiting command return to the test.
        dialog->close();
    });
}

class WindowDialogs : public ::testing::Test {
protected:
    WindowDialogs() {
        test::qt_test_app();
        // The running test's name is part of the folder's, so the tests of this fixture don't
        // share files.
        folder = std::filesystem::temp_directory_path() /
                 ("kurvilo-window-dialogs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder);
        const std::string log = (folder / "log.csv").string();
        // The unnamed stream is closed at the end of this statement, so the log is complete on
        // disk before start_up is given its path. Two value columns make the two channels expected
        // below.
        std::ofstream(log) << "Datum;Zeit;Vorlauf;Ruecklauf\n12.01.2026;00:00:00;1;2\n12.01.2026;01:00:00;3;4\n";
        window = std::make_unique<MainWindow>(state, ShellSeams{});
        window->shell().start_up({{"/usr/bin/kurvilo", log}, "/usr/bin/kurvilo " + log, folder.string()});
        window->create();
        window->show();
        // EXPECT, as gtest's ASSERT macros return from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_EQ(state.log.channel_count, 2);
    }
    ~WindowDialogs() override {
        // The window goes first, as it works on state and its log; only then is the file closed
        // and the folder removed.
        window.reset();
        state.log.log_file.reset();  // Windows removes no open file
        std::filesystem::remove_all(folder);
    }

    // The object name and parent of the dialog that the command opens.
    std::pair<QString, QWidget*> dialog_of(const std::function<void()>& run_command) {
        std::pair<QString, QWidget*> seen;
        // Capturing seen by reference holds because run_command returns after the dialog has
        // closed.
        when_dialog_open([&](QDialog& dialog) { seen = {dialog.objectName(), dialog.parentWidget()}; });
        run_command();
        return seen;
    }

    std::filesystem::path folder;
    // Declared before window, which is built on it and so must be destroyed earlier.
    AppState state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowDialogs, MenuCommandsOpenTheirDialogsOverTheWindow) {
    const std::pair<int, const char*> commands[] = {
        {911, "IDD_DIALOG2"}, {914, "IDD_DIALOG3"}, {916, "IDD_GOTO"}};
    for (const auto& [command, object_name] : commands) {
        QAction* action = menu_action(*window->menuBar(), command);
        ASSERT_NE(action, nullptr) << command;
        const auto [name, parent] = dialog_of([&] { action->trigger(); });
        EXPECT_EQ(name, object_name) << command;
        EXPECT_EQ(parent, window.get()) << command;
    }
    // Counted over all three commands: one entry in total, even though the date dialog too was
    // left by its close box.
    EXPECT_EQ(state.view.history_count, 1) << "going to a date recorded the view";
}

TEST_F(WindowDialogs, LicenceShowsTheGplCopiedBesideTheProgram) {
    QString shown;
    when_dialog_open([&](QDialog& dialog) {
        // The text is copied out here, while the dialog is still open.
        shown = dialog.findChild<QPlainTextEdit*>("IDC_DLG2_EDIT")->toPlainText();
    });
    menu_action(*window->menuBar(), 911)->trigger();
    EXPECT_TRUE(shown.contains("GNU GENERAL PUBLIC LICENSE")) << shown.left(200).toStdString();
    EXPECT_TRUE(shown.contains("Version 3, 29 June 2007"));
}

TEST_F(WindowDialogs, PropertiesOpenForTheLegendEntryUnderTheContextMenuPoint) {
    ShellState& shell = window->shell().shell_state();
    // Sets the point directly in place of a right click; a client 800 wide gives x = 790. The
    // lower row belongs to the second channel, index 1.
    shell.zoom_anchor_x = window->client_width() - 10;  // the one legend column, lower row
    shell.context_y = window->client_height() - 30;
    QString title;
    when_dialog_open([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "IDD_DIALOG1");
        title = dialog.windowTitle();
        // An edit that is never confirmed, so the name check at the end can tell whether closing
        // discards it.
        dialog.findChild<QLineEdit*>("IDC_EDIT1")->setText("geändert");
    });
    window->shell().on_command(932);
    EXPECT_EQ(title, "Ruecklauf");
    EXPECT_EQ(state.log.channels[1].name, "Ruecklauf") << "closed by the close box";
}

}  // namespace
}  // namespace kurvilo
