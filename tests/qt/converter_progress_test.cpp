// A converter that does not end: after a second the window shows "Konverter läuft …" with the
// raw file's name and the time elapsed, keeps it painted, and "Abbrechen" stops the converter
// with its children; nothing is opened and the window goes on working.
#include "platform/qt/converter_progress.h"

#include "filters/import.h"
#include "platform/qt/main_window.h"
#include "qt_test_app.h"
#include "support/scratch_dir.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <memory>
#include <string>
#include <vector>

namespace kurvilo {
namespace {

using test::read_file;
using test::write_file;

ConverterProgress* shown_progress() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<ConverterProgress*>(widget); progress && progress->isVisible()) return progress;
    }
    return nullptr;
}

// The title, then the labels' texts in alphabetical order.
std::string texts_of(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>()) texts << label->text();
    texts.sort();
    return (widget.windowTitle() + "|" + texts.join("|")).toStdString();
}

#ifndef _WIN32
// Ended, or a zombie that nobody reaped yet.
bool process_has_ended(long pid) {
    const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'Z');
}
#endif

// The window with an import filter for ".dat" whose converter is the script given, in folders
// of the test's own.
class WindowWithConverter : public ::testing::Test {
protected:
    WindowWithConverter() {
        test::qt_test_app();
        env.set("TEMP", dir.make_folder("temp"));
        env.set("XDG_CACHE_HOME", dir.file("cache"));
        env.set("USERPROFILE", dir.make_folder("profile"));
    }
    // Starts the window with the converter script (a batch file on Windows); the raw file to open.
    std::string start(const std::string& script, const std::string& raw_name) {
#ifdef _WIN32
        const std::string converter = dir.file("converter.cmd");
        write_file(converter, "@echo off\r\n" + script);
#else
        const std::string converter = dir.file("converter");
        write_file(converter, "#!/bin/sh\n" + script);
        ::chmod(converter.c_str(), 0755);
#endif
        const std::string raw = dir.file(raw_name);
        write_file(raw, "x\n");
        state.filters.push_back({"dat", "Rohdaten", converter, ""});
        ShellSeams seams;
        seams.log.prepare_import = prepare_import;
        window = std::make_unique<MainWindow>(state, seams);
        window->shell().start_up({{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", dir.path()});
        window->create();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return raw;
    }

    test::ScratchDir dir;
    test::EnvGuard env;
    AppState state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowWithConverter, AbbrechenStopsAHangingConverterAndOpensNothing) {
#ifdef _WIN32
    // A second command processor that never ends.
    const std::string raw = start("cmd.exe /c \"for /l %%i in (1,0,2) do @rem\"\r\n", "Messung 7.dat");
#else
    const std::string raw = start("sleep 600 &\necho $! > '" + dir.file("child") + "'\nwait\n", "Messung 7.dat");
#endif

    std::vector<std::string> seen;  // the progress window's texts, each time they changed
    QString answered;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answered = box->text();
            box->button(QMessageBox::Ok)->click();
            return;
        }
        ConverterProgress* progress = shown_progress();
        if (progress == nullptr) return;
        const std::string texts = texts_of(*progress);
        if (seen.empty() || seen.back() != texts) seen.push_back(texts);
        // Once the time shown has moved on, the window is being repainted: stop the converter.
        if (seen.size() >= 2) progress->findChild<QPushButton*>("cancel")->click();
    });
    watcher.start(50);
    window->shell().open_file(raw);
    watcher.stop();

    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Konverter läuft …|Konverter läuft …|Messung 7.dat|seit 1 s, 0 kB geschrieben");
    EXPECT_EQ(seen[1], "Konverter läuft …|Konverter läuft …|Messung 7.dat|seit 2 s, 0 kB geschrieben");
    EXPECT_EQ(answered.toStdString(), "Konvertierung abgebrochen");
    EXPECT_EQ(state.log.log_file, nullptr);
    EXPECT_EQ(shown_progress(), nullptr);
#ifndef _WIN32
    const long child = std::stol(read_file(dir.file("child")));
    for (int i = 0; i < 100 && !process_has_ended(child); ++i) QTest::qWait(10);
    EXPECT_TRUE(process_has_ended(child));
#endif

    // The window still works: a log opens and draws.
    const std::string log = dir.file("log.csv");
    write_file(log, "Datum;Zeit;A\n12.01.2026;10:00:00;1\n12.01.2026;10:01:00;2\n");
    window->shell().open_file(log);
    EXPECT_NE(state.log.log_file, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), log + " - Kurvilo");
}

// A converter that prints megabytes and fails: the box with its output fits the screen, its
// OK button lies on it, and lines wider than the box wrap instead of scrolling sideways.
TEST_F(WindowWithConverter, MegabytesOfOutputFitTheScreen) {
#ifdef _WIN32
    std::string output;
    for (int i = 0; i < 40000; ++i) {
        output += "Zeile " + std::to_string(i) + " ";
        for (int k = 0; k < 30; ++k) output += "0123456789";
        output += "\r\n";
    }
    write_file(dir.file("output.txt"), output);
    const std::string raw = start("type \"" + dir.file("output.txt") + "\"\r\nexit /b 1\r\n", "a.dat");
#else
    const std::string raw = start("awk 'BEGIN { for (i = 0; i < 40000; ++i) { printf \"Zeile %d \", i; "
                                  "for (k = 0; k < 30; ++k) printf \"0123456789\"; print \"\" } }'\nexit 1\n",
                                  "a.dat");
#endif

    QRect box_frame;
    QRect ok_button;
    QRect screen;
    int sideways = -1;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (modal->objectName() == QStringLiteral("converter_output")) {
            box_frame = modal->frameGeometry();
            screen = modal->screen()->availableGeometry();
            sideways = modal->findChild<QPlainTextEdit*>()->horizontalScrollBar()->maximum();
            if (auto* ok = modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)) {
                ok_button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
                ok->click();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    watcher.start(50);
    window->shell().open_file(raw);
    watcher.stop();
    ASSERT_FALSE(box_frame.isEmpty());
    EXPECT_TRUE(screen.contains(box_frame)) << box_frame.width() << "x" << box_frame.height();
    EXPECT_TRUE(screen.contains(ok_button));
    EXPECT_EQ(sideways, 0);
}

}  // namespace
}  // namespace kurvilo
