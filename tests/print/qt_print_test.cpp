// "Dr&ucken" in the real window: the print dialog answered as a user would, choosing the PDF
// file, and the file checked with poppler's tools: one landscape A4 page named "Diagramm" that
// holds the chart's labels.
#include "platform/qt/main_window.h"

#include "print_fixture.h"
#include "qt/qt_test_app.h"
#include "shell/log_opening.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

namespace kurvilo::test {
namespace {

// Runs the command through the shell and returns its standard output only. The exit status is
// dropped and standard error is not captured, so a tool that cannot be started yields an empty
// string, just as a failed popen does.
std::string command_output(const std::string& command) {
    std::string output;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer;
    // Appends exactly the bytes read, so form feeds or zero bytes in the output survive.
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    ::pclose(pipe);
    return output;
}

// Single quotes keep blanks and shell characters in the path literal; the path itself must hold no
// single quote.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

// Answers the print dialog once it is shown: choose is given the dialog, then it is accepted
// (choose returns true) or cancelled.
void answer_print_dialog(const std::function<bool(QPrintDialog&)>& choose) {
    // Call this before the command that opens the dialog. The first call finds no modal dialog and
    // asks again every 10 ms; the later calls run inside the dialog's own event loop.
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        // Captured by value, because the function passed in may be a temporary that is gone when
        // the timer fires. Whatever it captures by reference must still live then.
        QTimer::singleShot(10, [choose] { answer_print_dialog(choose); });
    } else if (choose(*dialog)) {
        dialog->accept();
    } else {
        dialog->reject();
    }
}

// What a user does to print into a file: the PDF destination and the file's name.
bool choose_pdf_file(QPrintDialog& dialog, const std::string& path) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file_name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    // False makes the caller cancel the dialog, so a missing control or entry ends in a failed
    // expectation and not in a dialog that waits forever.
    if (printers == nullptr || file_name == nullptr) return false;
    const int pdf = printers->findText(QStringLiteral("Print to File (PDF)"));
    if (pdf < 0) return false;
    printers->setCurrentIndex(pdf);
    file_name->setText(QString::fromStdString(path));
    return true;
}

// Two channels over one day, shown whole in the window.
std::string day_log() {
    // 144 rows with a decimal comma in the first channel. Minute 600 gives
    // "12.01.2026;10:00:00;25,5;36", as 600 % 7 is 5 and 600 % 11 is 6.
    std::string text = "Datum;Zeit;Temperatur#000000FF#1#degC;Druck#00FF0000#1#degC\n";
    for (int minutes = 0; minutes < 24 * 60; minutes += 10) {
        char row[64];
        std::snprintf(row, sizeof row, "12.01.2026;%02d:%02d:00;%d,5;%d\n", minutes / 60, minutes % 60,
                      20 + minutes % 7, 30 + minutes % 11);
        text += row;
    }
    return text;
}

class QtPrint : public ::testing::Test {
protected:
    QtPrint() {
        // The application object has to exist before the first widget is built.
        qt_test_app();
        window = std::make_unique<MainWindow>(state, ShellSeams{});
        window->shell().start_up({{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", folder.path()});
        window->create();
        window->show();
    }
    void open_day_log() {
        const std::string path = folder.file("log.csv");
        write_file(path, day_log());
        open_log(state, *window, path, LogSeams{});
        ASSERT_NE(state.log.log_file, nullptr);
    }
    ScratchDir folder;
    AppState state;
    // Declared after the state it refers to, so it is destroyed first.
    std::unique_ptr<MainWindow> window;
};

TEST_F(QtPrint, PrintsOneLandscapeA4PageWithTheChartsLabels) {
    open_day_log();
    // Kept for the last expectation: printing borrows the view's scale and must give it back.
    const double window_scale = state.view.seconds_per_pixel;
    const std::string pdf = folder.file("chart.pdf");
    answer_print_dialog([&](QPrintDialog& dialog) { return choose_pdf_file(dialog, pdf); });
    window->shell().on_command(923);

    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = command_output("pdfinfo " + quoted(pdf));
    EXPECT_NE(info.find("Title:           Diagramm"), std::string::npos) << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // A4 is 297 by 210 mm; at 72 points an inch that is 842 by 595, the longer side first for
    // landscape.
    EXPECT_NE(info.find("Page size:       842 x 595 pts (A4)"), std::string::npos) << info;  // landscape

    const std::string text = command_output("pdftotext -layout " + quoted(pdf) + " -");
    for (const char* label : {"Temperatur", "Druck", "12.01.2026", "degC"})
        EXPECT_NE(text.find(label), std::string::npos) << label << " in:\n" << text;
    EXPECT_EQ(state.view.seconds_per_pixel, window_scale);
}

TEST_F(QtPrint, CancelledDialogWritesNothing) {
    open_day_log();
    const std::string pdf = folder.file("chart.pdf");
    // The PDF destination is filled in completely before the dialog is cancelled, so a missing
    // file is due to the cancelling and not to a missing name.
    answer_print_dialog([&](QPrintDialog& dialog) {
        choose_pdf_file(dialog, pdf);
        return false;
    });
    window->shell().on_command(923);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(QtPrint, WithoutALogAnEmptyPage) {
    const std::string pdf = folder.file("empty.pdf");
    answer_print_dialog([&](QPrintDialog& dialog) { return choose_pdf_file(dialog, pdf); });
    window->shell().on_command(923);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(command_output("pdfinfo " + quoted(pdf)).find("Pages:           1\n"), std::string::npos);
    // pdftotext ends a page with a form feed, so that, line ends and blanks are allowed; any other
    // character would be text on the page.
    EXPECT_EQ(command_output("pdftotext " + quoted(pdf) + " -").find_first_not_of("\n\f "), std::string::npos);
}

}  // namespace
}  // namespace kurvilo::test
