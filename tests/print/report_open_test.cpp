// "&Messe Werte" end to end on a real X display (run under Xvfb): a right click in the chart,
// the context menu's item chosen by its accelerator, the report written into the temporary
// folder and handed to the desktop's opener, here a stand-in xdg-open found first on PATH.
#include "platform/qt/chart_widget.h"
#include "platform/qt/main_window.h"

#include "print_fixture.h"
#include "shell/log_opening.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

namespace kurvilo::test {
namespace {

QApplication& x11_app() {
    static int argc = 1;
    static char name[] = "kurvilo_report_open_test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Chooses "&Messe Werte" by its accelerator as soon as the context menu is open.
void choose_measure_values_from_context_menu() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        QTimer::singleShot(10, [] { choose_measure_values_from_context_menu(); });
    } else {
        QTest::keyClick(menu, Qt::Key_M);
    }
}

bool wait_for_file(const std::string& path) {
    QElapsedTimer timer;
    timer.start();
    while (!std::filesystem::exists(path) && timer.elapsed() < 10000) QTest::qWait(20);
    QTest::qWait(100);  // the opener writes its line after creating the file
    return std::filesystem::exists(path);
}

TEST(ReportOpen, RightClickWritesTheReportAndHandsItToTheDesktop) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display (xvfb-run)";
    ScratchDir scratch;
    const std::string programs = scratch.file("mein programm");
    const std::string bin = scratch.file("bin");
    std::filesystem::create_directories(programs);
    std::filesystem::create_directories(bin);
    const std::string opened = scratch.file("opened.txt");
    write_file(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + opened + "'\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    EnvGuard env;
    env.set("PATH", bin + ":" + std::string(std::getenv("PATH")));
    env.set("TEMP", scratch.file("temp"));
    env.set("TMP", std::nullopt);

    x11_app();
    AppState state;
    MainWindow window(state, ShellSeams{});
    const std::string executable = programs + "/kurvilo";
    window.shell().start_up({{executable}, executable, scratch.path()});
    window.create();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    write_file(scratch.file("log.csv"),
               "Datum;Zeit;T1#000000FF#1#degC;T2\n12.01.2026;10:00:00;21,5;3\n12.01.2026;10:01:00;22,5;4\n");
    open_log(state, window, scratch.file("log.csv"), LogSeams{});
    ASSERT_NE(state.log.log_file, nullptr);
    state.view.window_start = local(2026, 1, 12, 10, 0);
    state.view.seconds_per_pixel = 1.0;

    // 30 pixels right of the plot's left edge: the drawing fits the one-minute recording into the
    // plot (below a second a pixel), so a few seconds into it, between the two rows.
    ChartWidget& client = window.client();
    const QPoint at(130, 100);
    choose_measure_values_from_context_menu();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, client.mapToGlobal(at));
    QApplication::sendEvent(&client, &click);

    const std::string report = scratch.file("temp/kurvilo/kurvilo_tmp.txt");
    EXPECT_EQ(read_file(report),
              "geklickt 12.01.2026 10:00:02.035\ngefunden 12.01.2026 10:01:00\nin Zeile Nr: 2\n"
              "============================\nT1 = 22.500000 degC\nT2 = 4.000000 Erl\n");
    ASSERT_TRUE(wait_for_file(opened)) << "the opener was not started";
    // One argument: the report as a file URL (its blank encoded).
    const std::string argument = read_file(opened);
    ASSERT_EQ(argument.find('\n'), argument.size() - 1) << argument;
    const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(argument.substr(0, argument.size() - 1)));
    EXPECT_EQ(url.toLocalFile().toStdString(), report);
}

void expect_message_naming_the_file(ScratchDir& scratch) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs on an X display (xvfb-run)";

    x11_app();
    AppState state;
    MainWindow window(state, ShellSeams{});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::string manual = scratch.file("kurvilo.pdf");
    write_file(manual, "%PDF-1.4\n");
    QString title;
    QString text;
    // The opener's end is waited for in the event loop, and the box comes then, in a loop of
    // its own: the timer answers it there.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(20);
    window.open_document(manual);
    QElapsedTimer timer;
    timer.start();
    while (title.isEmpty() && timer.elapsed() < 10000) QTest::qWait(20);
    EXPECT_EQ(title.toStdString(), "Fehler");
    EXPECT_NE(text.toStdString().find(manual), std::string::npos) << text.toStdString();
}


// With no opener on the system, or one that finds no program for the file's type (xdg-open
// ends with 3 then), the user learns which file could not be shown, in a box.
TEST(ReportOpen, AFailingOrMissingOpenerShowsAMessageBoxNamingTheFile) {
    for (const bool opener_there : {false, true}) {
        SCOPED_TRACE(opener_there ? "xdg-open finds no program" : "no xdg-open");
        ScratchDir scratch;
        const std::string bin = scratch.file("bin");
        std::filesystem::create_directories(bin);
        if (opener_there) {
            write_file(bin + "/xdg-open", "#!/bin/sh\nexit 3\n");
            std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        }
        EnvGuard env;
        env.set("PATH", bin);
        expect_message_naming_the_file(scratch);
    }
}

}  // namespace
}  // namespace kurvilo::test
