// The additions to the real main window: "Ansicht &exportieren …" writes what the window shows,
// pixel for pixel, through Qt's save dialog; a band dragged with Ctrl held at the release
// becomes the plot's width, and "z&urück" returns.
#include "platform/qt/main_window.h"

#include "platform/image_format.h"
#include "platform/qt/chart_widget.h"
#include "platform/qt/menu_builder.h"
#include "qt_test_app.h"
#include "window_driving.h"
#include "support/portable.h"
#include "support/scratch_dir.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kurvilo {
namespace {

using test::local_instant;
using test::choose_in_next_file_dialog;
using test::menu_action;
using test::ScratchDir;
using test::write_file;

// Three days of rows every ten minutes, two channels.
std::string three_day_log() {
    std::string text = "Datum;Zeit;Vorlauf#000000FF#1#degC;Ruecklauf#00FF0000#1#degC\n";
    for (int i = 0; i < 3 * 144; ++i) {
        char row[80];
        std::snprintf(row, sizeof row, "%02d.01.2026;%02d:%02d:00;%d;%d\n", 5 + i / 144, i / 6 % 24, i % 6 * 10,
                      20 + i % 31, 40 - i % 17);
        text += row;
    }
    return text;
}

class WindowExport : public ::testing::Test {
protected:
    WindowExport() {
        test::qt_test_app();
        log = dir.file("drei_tage.csv");
        write_file(log, three_day_log());
        window = std::make_unique<MainWindow>(state, ShellSeams{});
        window->shell().start_up({{"/usr/bin/kurvilo", log}, "/usr/bin/kurvilo " + log, dir.path()});
        window->create();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->render_pending();
    }
    ScratchDir dir;
    std::string log;
    AppState state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WindowExport, TheExportedImageIsTheWindowsDrawingPixelForPixel) {
    ASSERT_NE(state.log.log_file, nullptr);
    QTest::keyClick(&window->client(), '+');  // a view of its own, not the opening one
    QTest::keyClick(&window->client(), 'h');
    state.log.channels[1].visible = 0;
    window->invalidate();
    window->render_pending();
    const QImage shown = window->client().shown_image().convertToFormat(QImage::Format_RGB32);

    const std::string png = dir.file("ansicht.png");
    choose_in_next_file_dialog(png);
    menu_action(*window->menuBar(), 940)->trigger();
    const QImage exported = QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(exported.isNull());
    EXPECT_EQ(exported.size(), QSize(window->client_width(), window->client_height()));
    EXPECT_TRUE(exported == shown) << "the export differs from the window's drawing";

    // The other types the dialog offers (a build without Qt SVG offers no SVG).
    std::vector<std::string> others = {"ansicht.pdf"};
    if (svg_export_available) others.push_back("ansicht.svg");
    for (const std::string& name : others) {
        choose_in_next_file_dialog(dir.file(name));
        menu_action(*window->menuBar(), 940)->trigger();
        EXPECT_GT(std::filesystem::file_size(dir.file(name)), 1000u) << name;
    }
}

TEST_F(WindowExport, TheDataExportOfTheViewReopensWithTheSameCurvesInTheSameView) {
    // A hair over 60 s/px from 06.01. 04:00: the plot's 690 pixels span 69 row gaps of ten
    // minutes, with a row in its first and in its last pixel column, so the reopened log, which
    // starts and ends there, needs no correction of its view to stay inside its recording.
    ChartWidget& client = window->client();
    ASSERT_EQ(window->client_width(), 800);
    state.view.window_start = local_instant(2026, 1, 6, 4, 0);
    state.view.seconds_per_pixel = 60.001;
    window->invalidate();
    window->render_pending();
    const ViewState view = state.view;
    ASSERT_EQ(view.window_start, local_instant(2026, 1, 6, 4, 0));
    const QImage shown = client.shown_image().convertToFormat(QImage::Format_RGB32);

    const std::string rows = dir.file("ausschnitt.csv");
    choose_in_next_file_dialog(rows);
    menu_action(*window->menuBar(), 941)->trigger();
    ASSERT_TRUE(std::filesystem::exists(rows));
    EXPECT_TRUE(client.status_text().endsWith(QStringLiteral(" Zeilen exportiert"))) << client.status_text().toStdString();

    window->shell().open_file(rows);
    ASSERT_EQ(state.log.file_path, rows);
    state.view.window_start = view.window_start;
    state.view.seconds_per_pixel = view.seconds_per_pixel;
    state.view.value_range = view.value_range;
    state.view.value_offset = view.value_offset;
    window->invalidate();
    window->render_pending();
    const QImage reopened = client.shown_image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(state.view.window_start, view.window_start);
    EXPECT_EQ(state.log.first_instant, view.window_start);
    EXPECT_EQ(state.log.last_instant, view.window_start + 690 * 60);
    // Only the plot's first and last columns may differ: there the window's log draws the start
    // of its lines to the rows just beyond the edges, which the export leaves out.
    ASSERT_EQ(reopened.size(), shown.size());
    std::set<int> differing;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != reopened.pixel(x, y)) differing.insert(x);
    differing.erase(100);
    differing.erase(789);
    EXPECT_TRUE(differing.empty()) << "first differing column " << *differing.begin();
}

TEST_F(WindowExport, ABandDraggedWithCtrlBecomesThePlotsWidthAndBackReturns) {
    ChartWidget& client = window->client();
    const Instant start = state.view.window_start;
    const double scale = state.view.seconds_per_pixel;
    const int recorded = state.view.history_count;

    // Without Ctrl the band stays a mark.
    QTest::mousePress(&client, Qt::LeftButton, {}, QPoint(250, 100));
    QTest::mouseMove(&client, QPoint(400, 100));
    QTest::mouseRelease(&client, Qt::LeftButton, {}, QPoint(400, 100));
    EXPECT_EQ(state.view.window_start, start);
    EXPECT_EQ(state.view.history_count, recorded);

    QTest::mousePress(&client, Qt::LeftButton, {}, QPoint(400, 100));
    QTest::mouseMove(&client, QPoint(250, 120));  // dragged to the left
    QTest::mouseRelease(&client, Qt::LeftButton, Qt::ControlModifier, QPoint(250, 120));
    const int plot_width = window->client_width() - 110;
    EXPECT_EQ(state.view.window_start, start + static_cast<std::int64_t>((250 - 100) * scale));
    EXPECT_DOUBLE_EQ(state.view.seconds_per_pixel, 150 * scale / (plot_width - 1));
    EXPECT_EQ(state.view.history_count, recorded + 1);

    // The band's left and right edge are now the plot's.
    window->render_pending();
    EXPECT_EQ(state.view.window_start, start + static_cast<std::int64_t>((250 - 100) * scale));

    menu_action(*window->menuBar(), 926)->trigger();  // "z&urück"
    EXPECT_EQ(state.view.window_start, start);
    EXPECT_EQ(state.view.seconds_per_pixel, scale);
}

TEST_F(WindowExport, ACtrlClickWithoutABandChangesNothing) {
    const Instant start = state.view.window_start;
    QTest::mouseClick(&window->client(), Qt::LeftButton, Qt::ControlModifier, QPoint(300, 100));
    EXPECT_EQ(state.view.window_start, start);
    EXPECT_EQ(state.view.history_count, 0);
}

}  // namespace
}  // namespace kurvilo
