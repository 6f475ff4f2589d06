// The Qt main window: its title and menus with every text and command number, and key and
// pointer events reaching the shell in client coordinates.
#include "platform/qt/main_window.h"

#include "platform/qt/chart_widget.h"
#include "platform/qt/menu_builder.h"
#include "qt_test_app.h"
#include "shell/test_log.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace kurvilo {
namespace {

// (command number, text) per item; 0 and "" for a separator.
using Items = std::vector<std::pair<int, std::string>>;

Items items_of(const QMenu& menu) {
    Items items;
    for (const QAction* action : menu.actions()) {
        items.emplace_back(action->isSeparator() ? 0 : command_of(action),
                           action->isSeparator() ? std::string() : action->text().toStdString());
    }
    return items;
}

class QtMainWindow : public ::testing::Test {
protected:
    QtMainWindow() { test::qt_test_app(); }

    // Starts the window as the command line would, with the log at log_path if not empty.
    void start(const std::string& log_path = std::string()) {
        std::vector<std::string> items{"/usr/bin/kurvilo"};
        if (!log_path.empty()) items.push_back(log_path);
        window = std::make_unique<MainWindow>(state, ShellSeams{});
        window->shell().start_up({items, "/usr/bin/kurvilo", "/tmp"});
        window->create();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->render_pending();
    }
    void SetUp() override { start(); }

    QRgb pixel_at(int x, int y) const { return window->client().shown_image().pixel(x, y); }

    AppState state;
    std::unique_ptr<MainWindow> window;
};

// Opened with a log of its own instead of none.
class QtMainWindowWithLog : public QtMainWindow {
protected:
    void SetUp() override {}
};

// A log of rows a minute apart, long enough that drawing it pumps the keyboard.
std::string long_log(int rows) {
    std::string text = "Datum;Zeit;A#000000FF#1#degC;B#0000FF00#1#degC\n";
    for (int i = 0; i < rows; ++i) {
        const int day = 1 + i / 1440, hour = i / 60 % 24, minute = i % 60;
        char row[64];
        std::snprintf(row, sizeof row, "%02d.01.2026;%02d:%02d:00;%d;%d\n", day, hour, minute, i % 50, 20 + i % 7);
        text += row;
    }
    return text;
}

TEST_F(QtMainWindow, TitleStatusAndMenuBar) {
    EXPECT_EQ(window->windowTitle().toStdString(), "keine Datei - Kurvilo");
    EXPECT_EQ(window->client().status_text().toStdString(), "keine Datei geladen!");

    const std::vector<std::pair<std::string, Items>> expected = {
        {"&Datei",
         {{901, "Ö&ffnen"}, {917, "&Palette speichern"}, {0, ""}, {936, "Einstellungen &sichern"},
          {935, "Einstellungen &laden"}, {0, ""}, {923, "Dr&ucken"},
          // The additions after the original items: the exports and the recent logs' sub-menu.
          {0, ""}, {940, "Ansicht &exportieren …"}, {941, "&Daten exportieren …"}, {0, "&Zuletzt geöffnet"},
          {0, ""}, {902, "&Beenden"}}},
        {"&Ansicht",
         {{927, "g&anze Datei"}, {909, "&breiter"}, {910, "&schmaler"}, {912, "&höher"}, {913, "&niedriger"},
          {916, "&Gehe Zu Datum"}, {926, "z&urück"}, {0, ""}, {942, "&Werte anpassen"},
          {943, "Achsen je &Einheit"}}},
        {"Kanal", {{930, "Alle &ein"}, {931, "Alle &aus"}, {933, "Stan&dard"}, {934, "E&xklusiv"}}},
        {"E&xtras", {{929, "F&ilter"}, {914, "&Einstellungen"}}},
        {"&Hilfe", {{922, "&Handbuch"}, {915, "&Tastenbelegung"}, {911, "&Lizenz"}, {928, "Ü&ber"}}},
    };
    const QList<QAction*> menus = window->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(menus[i]->text().toStdString(), expected[i].first);
        ASSERT_NE(menus[i]->menu(), nullptr);
        EXPECT_EQ(items_of(*menus[i]->menu()), expected[i].second) << expected[i].first;
    }
}

// "Achsen je &Einheit" is an option: its item carries a check mark while the strips are on,
// however they were switched (the item, or settings loaded with the option on).
TEST_F(QtMainWindowWithLog, TheAxesPerUnitItemShowsWhetherTheStripsAreOn) {
    start(test::write_temp_file("log.csv", "Datum;Zeit;T#000000FF#1#degC;P#0000FF00#1#hPa\n"
                                           "01.01.2026;00:00:00;20;1013\n01.01.2026;01:00:00;22;1012\n"));
    QMenu* view_menu = window->menuBar()->actions()[1]->menu();
    ASSERT_NE(view_menu, nullptr);
    QAction* axes = nullptr;
    for (QAction* action : view_menu->actions())
        if (command_of(action) == static_cast<int>(Command::axes_per_unit)) axes = action;
    ASSERT_NE(axes, nullptr);
    const auto open_menu = [&] {
        emit view_menu->aboutToShow();
        return axes->isChecked();
    };
    EXPECT_TRUE(axes->isCheckable());
    EXPECT_FALSE(open_menu());
    axes->trigger();
    EXPECT_EQ(state.view.axes_per_unit, 1);
    EXPECT_TRUE(open_menu());
    axes->trigger();
    EXPECT_FALSE(open_menu());
    state.view.axes_per_unit = 1;  // as a loaded settings file sets it
    EXPECT_TRUE(open_menu());
}

TEST_F(QtMainWindow, TitleShowsEveryCharacterOfAPath) {
    window->set_title("/daten/messung [*] 1.csv - Kurvilo");  // "[*]" is no placeholder here
    EXPECT_EQ(window->windowHandle()->title().toStdString(), "/daten/messung [*] 1.csv - Kurvilo");
}

TEST(QtContextMenus, TextsAndCommandNumbers) {
    test::qt_test_app();
    QMenu view;
    fill_menu(view, view_context_menu);
    EXPECT_EQ(items_of(view), (Items{{924, "&Messe Werte"}, {927, "g&anze Datei"}, {909, "&breiter"},
                                     {910, "&schmaler"}, {912, "&höher"}, {913, "&niedriger"},
                                     {916, "&Gehe Zu Datum"}, {925, "&zentrieren"}, {926, "z&urück"}}));
    QMenu channels;
    fill_menu(channels, channel_context_menu);
    EXPECT_EQ(items_of(channels), (Items{{930, "Alle &ein"}, {931, "Alle &aus"}, {933, "Stan&dard"},
                                         {932, "Ei&genschaften"}, {934, "E&xklusiv"}}));
}

TEST_F(QtMainWindow, ArrowButtonsStandAboveTheBottomEdgeAndSendTheirCommands) {
    const int b = window->client_height();
    struct Case {
        int command, x, above_bottom;
    };
    for (const Case c : {Case{918, 20, 140}, Case{919, 20, 100}, Case{920, 10, 120}, Case{921, 30, 120}}) {
        const QAbstractButton* button = window->client().arrow_button(c.command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), QRect(c.x, b - c.above_bottom, 20, 20)) << c.command;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    }
    state.view.value_range = 60;
    QTest::mouseClick(window->client().arrow_button(918), Qt::LeftButton);
    EXPECT_EQ(state.view.value_offset, 6);
    EXPECT_EQ(state.view.history_count, 1);
}

TEST_F(QtMainWindow, KeyPressesChangeTheView) {
    ChartWidget& client = window->client();
    QTest::keyClick(&client, '+');
    EXPECT_EQ(state.view.seconds_per_pixel, 180);
    QTest::keyClick(&client, 'h', Qt::AltModifier);  // a menu key, not a character
    EXPECT_EQ(state.view.value_range, 60);
    QTest::keyClick(&client, 'h');
    EXPECT_EQ(state.view.value_range, 30);
    QTest::keyClick(&client, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(state.view.value_range, 60);
    QTest::keyClick(&client, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(state.view.seconds_per_pixel, 360);
}

TEST_F(QtMainWindow, ClientAreaCoversTheStatusBar) {
    const ChartWidget& client = window->client();
    EXPECT_EQ(client.mapTo(window.get(), QPoint(0, 0)).y(), window->menuBar()->height());
    EXPECT_EQ(client.height(), window->height() - window->menuBar()->height());
    const QWidget* status_bar = client.findChild<QWidget*>(QStringLiteral("status_bar"));
    ASSERT_NE(status_bar, nullptr);
    EXPECT_EQ(status_bar->geometry().bottom(), client.height() - 1);
    EXPECT_EQ(status_bar->width(), client.width());
}

TEST_F(QtMainWindowWithLog, TitleNamesTheLogAndPointerMovesShowTheReadout) {
    const std::string path = test::write_temp_file("log.csv", test::log_with_channels(4));
    start(path);
    EXPECT_EQ(window->windowTitle().toStdString(), path + " - Kurvilo");
    EXPECT_EQ(window->client().status_text().toStdString(), "bereit");
    QTest::mouseMove(&window->client(), QPoint(300, 200));
    EXPECT_TRUE(window->client().status_text().contains(QStringLiteral(" --> Wert = ")));
}

// Dropping a file from a file manager opens it as "Ö&ffnen" would; a dropped web link is refused.
TEST_F(QtMainWindow, AFileDroppedOnTheWindowIsOpened) {
    const std::string path = test::write_temp_file("dropped.csv", test::log_with_channels(2));
    const auto send_drag = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(200, 150);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &drop);
        return drop.isAccepted();
    };

    EXPECT_FALSE(send_drag({QUrl(QStringLiteral("https://example.org/messung.csv"))}));
    EXPECT_EQ(window->windowTitle().toStdString(), "keine Datei - Kurvilo");

    EXPECT_TRUE(send_drag({QUrl::fromLocalFile(QString::fromStdString(path))}));
    EXPECT_EQ(window->windowTitle().toStdString(), path + " - Kurvilo");
    ASSERT_NE(state.log.log_file, nullptr);
    EXPECT_EQ(state.log.channel_count, 2);
    window->render_pending();
    EXPECT_EQ(window->client().status_text().toStdString(), "bereit");
}

TEST_F(QtMainWindowWithLog, AClickInTheLegendHighlightsItsChannel) {
    start(test::write_temp_file("log.csv", test::log_with_channels(4)));
    const int b = window->client_height();
    const int w = window->client_width();
    const QImage before = window->client().shown_image();
    // Four channels: two columns; the right column's upper row is channel 2.
    QTest::mouseClick(&window->client(), Qt::LeftButton, {}, QPoint(w / 2 + 10, b - 50));
    EXPECT_EQ(state.view.highlighted_channel, 2);
    window->render_pending();
    EXPECT_NE(window->client().shown_image(), before);
    QTest::mouseClick(&window->client(), Qt::LeftButton, {}, QPoint(w / 2 + 10, b - 30));
    EXPECT_EQ(state.view.highlighted_channel, 3);
    QTest::mouseClick(&window->client(), Qt::LeftButton, {}, QPoint(w / 2 + 10, b - 30));
    EXPECT_EQ(state.view.highlighted_channel, -1);
}

TEST_F(QtMainWindowWithLog, TheRubberBandInvertsThePlotUntilTheNextDrawing) {
    start(test::write_temp_file("log.csv", test::log_with_channels(2)));
    ChartWidget& client = window->client();
    const QRgb outside = pixel_at(150, 100);
    const QRgb inside = pixel_at(250, 100);
    const QRgb above = pixel_at(250, 19);
    const QRgb top = pixel_at(250, 20);
    QTest::mousePress(&client, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseMove(&client, QPoint(300, 120));
    QTest::mouseRelease(&client, Qt::LeftButton, {}, QPoint(300, 120));
    EXPECT_EQ(pixel_at(250, 100), inside ^ 0x00FFFFFFu);
    EXPECT_EQ(pixel_at(250, 20), top ^ 0x00FFFFFFu);  // from y 20 down to the plot bottom line
    EXPECT_EQ(pixel_at(250, 19), above);
    EXPECT_EQ(pixel_at(150, 100), outside);
    window->invalidate();
    window->render_pending();
    EXPECT_EQ(pixel_at(250, 100), inside);
}

TEST_F(QtMainWindowWithLog, AKeyDuringALongDrawingActsAtOnceWhilePointerInputWaits) {
    start(test::write_temp_file("long.csv", long_log(40000)));
    const int b = window->client_height();
    const double scale = state.view.seconds_per_pixel;
    QWindow* handle = window->windowHandle();
    const QPointF legend(10, b - 50 + window->menuBar()->height());
    QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonPress, legend, handle->mapToGlobal(legend),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, legend, handle->mapToGlobal(legend),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QCoreApplication::postEvent(handle, new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+"));
    window->invalidate();
    window->render_pending();
    EXPECT_EQ(state.view.seconds_per_pixel, scale / 2);  // handled inside the drawing
    EXPECT_EQ(state.view.highlighted_channel, -1);       // the click waits for its end
    QCoreApplication::processEvents();
    EXPECT_EQ(state.view.highlighted_channel, 0);
}

// A file dropped while a long log is drawn: the drop is taken at once, but the open that
// closes the drawn log waits for the drawing's end (its workers read that log), and so does a
// drag's answer to nothing but the drop itself.
TEST_F(QtMainWindowWithLog, AFileDroppedDuringALongDrawingOpensAfterIt) {
    const std::string first = test::write_temp_file("long.csv", long_log(40000));
    const std::string dropped = test::write_temp_file("dropped.csv", test::log_with_channels(3));
    start(first);
    QWindow* handle = window->windowHandle();
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped))});
    const QPointF at(200, 150);
    QCoreApplication::postEvent(handle, new QDragEnterEvent(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                                                            Qt::NoModifier));
    QCoreApplication::postEvent(handle, new QDragMoveEvent(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                                                           Qt::NoModifier));
    QCoreApplication::postEvent(handle, new QDropEvent(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier));
    window->invalidate();
    window->render_pending();
    data.reset();  // Qt's drop data is gone once the drop is handled
    EXPECT_EQ(window->windowTitle().toStdString(), dropped + " - Kurvilo");
    EXPECT_EQ(state.log.channel_count, 3);
    window->render_pending();
    EXPECT_EQ(window->client().status_text().toStdString(), "bereit");
}

TEST_F(QtMainWindowWithLog, TheWindowFollowsRowsAnotherProgramAppends) {
    const std::string path = test::write_temp_file("growing.csv", test::log_with_channels(2));
    start(path);
    const Instant first = state.log.first_instant;
    std::ofstream(path, std::ios::app) << "12.01.2026;05:00:00;3;4\n";
    state.settings.refresh_s = 1;
    // The first follow step draws the new row, the second jumps to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.view.window_start > first + 3600; }, 5000));
    EXPECT_EQ(state.log.last_instant, first + 5 * 3600);
}

// A pixel of the colour within a pixel of (x, y) in what the window shows.
bool colour_near(const QImage& image, int x, int y, bool (*is_colour)(const QColor&)) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (is_colour(image.pixelColor(x + dx, y + dy))) return true;
        }
    }
    return false;
}

// The red of channel A's curve.
bool is_red(const QColor& c) { return c.red() > 200 && c.green() < 100 && c.blue() < 100; }

// A red pixel of channel A's curve within a pixel of (x, y).
bool red_near(const QImage& image, int x, int y) { return colour_near(image, x, y, is_red); }

// A writer appends five rows a second (rows a minute apart) while the window follows with
// "Refreshzeit" 1 at a fine scale and 2 in the whole-file view; each second of the minute is
// one expiry of the refresh timer, delivered at once instead of waited for. After every follow
// step the newest complete row is drawn on the plot's last pixel column.
TEST_F(QtMainWindowWithLog, FollowingDrawsTheNewestRowAtThePlotsRightEdge) {
    struct Case {
        double scale;  // 0: the whole-file view after opening
        int refresh_s;
    };
    for (const Case c : {Case{2.0, 1}, Case{0.0, 2}}) {
        SCOPED_TRACE(c.scale);
        state = AppState{};
        test::GrowingLog log;
        log.path = test::write_temp_file(c.scale > 0 ? "fine.csv" : "whole.csv", log.initial(1440));
        start(log.path);
        // The seconds are ticked by hand: the window's own one-second timer would add ticks of
        // its own on a slow run (a sanitizer build under load) and move the follow steps.
        window->stop_timer(refresh_timer_id);
        if (c.scale > 0) state.view.seconds_per_pixel = c.scale;
        state.view.value_range = 60;
        state.view.value_offset = 0;
        state.settings.refresh_s = c.refresh_s;
        const int right = window->client_width() - 11;
        const int bottom = window->client_height() - 170;
        for (int second = 1; second <= 60; ++second) {
            log.append(5);
            window->shell().on_timer(refresh_timer_id);
            window->render_pending();
            if (second % c.refresh_s != 0) continue;
            const int newest = log.rows - 1;
            ASSERT_EQ(state.log.last_instant, state.log.first_instant + Instant{newest * 60}) << second;
            const int x = 100 + static_cast<int>(seconds_of(state.log.last_instant - state.view.window_start) /
                                                 state.view.seconds_per_pixel);
            ASSERT_EQ(x, right) << second;
            const int y = bottom - static_cast<int>((bottom - 20) * test::GrowingLog::value(newest) / 60);
            ASSERT_TRUE(red_near(window->client().shown_image(), x, y)) << "second " << second;
        }
    }
}

// A row dated a month ahead comes and goes again while the window follows: truncated away, the
// log rewritten in place, or replaced by another file renamed over it. The next follow step
// draws the newest row the log now holds at the plot's right edge, not the empty month.
TEST_F(QtMainWindowWithLog, FollowingAfterTheNewestRowWentAwayDrawsTheNewestRowLeft) {
    enum class Change { truncated, rewritten, replaced };
#ifdef _WIN32
    const Change changes[] = {Change::truncated, Change::rewritten};  // no rename over an open file
#else
    const Change changes[] = {Change::truncated, Change::rewritten, Change::replaced};
#endif
    for (const Change change : changes) {
        SCOPED_TRACE(static_cast<int>(change));
        state = AppState{};
        test::GrowingLog log;
        const std::string start_text = log.initial(1440);
        log.path = test::write_temp_file("gone" + std::to_string(static_cast<int>(change)) + ".csv", start_text);
        start(log.path);
        window->stop_timer(refresh_timer_id);  // the steps are ticked by hand
        state.view.seconds_per_pixel = 2;
        state.view.value_range = 60;
        state.view.value_offset = 0;
        state.settings.refresh_s = 1;
        const Instant newest_today = state.log.last_instant;

        std::ofstream(log.path, std::ios::app | std::ios::binary) << "12.02.2026;00:00:00;1;2\n";
        window->shell().on_timer(refresh_timer_id);
        window->render_pending();
        ASSERT_GT(state.log.last_instant, newest_today + 30 * 86400);

        if (change == Change::truncated) {
            std::filesystem::resize_file(log.path, start_text.size());
        } else if (change == Change::rewritten) {
            std::ofstream(log.path, std::ios::binary | std::ios::trunc) << start_text;
        } else {
            std::ofstream(log.path + ".new", std::ios::binary) << start_text;
            std::filesystem::rename(log.path + ".new", log.path);
        }
        log.append(3);
        window->shell().on_timer(refresh_timer_id);
        window->render_pending();
        const int newest = log.rows - 1;
        ASSERT_EQ(state.log.last_instant, state.log.first_instant + Instant{newest * 60});
        const int right = window->client_width() - 11;
        const int bottom = window->client_height() - 170;
        const int x = 100 + static_cast<int>(seconds_of(state.log.last_instant - state.view.window_start) /
                                             state.view.seconds_per_pixel);
        EXPECT_EQ(x, right);
        const int y = bottom - static_cast<int>((bottom - 20) * test::GrowingLog::value(newest) / 60);
        EXPECT_TRUE(red_near(window->client().shown_image(), x, y)) << "the newest row is drawn";
    }
}

// The followed log's place is taken by another log with other channels: a file renamed over
// it, or the log truncated and written anew. The next follow step shows the new log as opening
// it would, shown whole: its one green channel's newest row at the plot's right edge, none of
// the old channels' red, and the window goes on following.
TEST_F(QtMainWindowWithLog, FollowingShowsTheChannelsOfAnotherLogInTheFollowedOnesPlace) {
    enum class Change { renamed_over, truncated_and_rewritten };
#ifdef _WIN32
    const Change changes[] = {Change::truncated_and_rewritten};  // no rename over an open file
#else
    const Change changes[] = {Change::renamed_over, Change::truncated_and_rewritten};
#endif
    const std::string other = "Datum;Zeit;Neu#0000FF00#1#V\n13.01.2026;08:00:00;230\n13.01.2026;08:01:00;240\n"
                              "13.01.2026;08:02:00;220\n";
    for (const Change change : changes) {
        SCOPED_TRACE(static_cast<int>(change));
        state = AppState{};
        test::GrowingLog log;
        log.path = test::write_temp_file("taken" + std::to_string(static_cast<int>(change)) + ".csv", log.initial(1440));
        start(log.path);
        window->stop_timer(refresh_timer_id);  // the steps are ticked by hand
        state.view.seconds_per_pixel = 2;
        state.view.value_range = 60;
        state.view.value_offset = 0;
        state.settings.refresh_s = 1;
        log.append(3);
        window->shell().on_timer(refresh_timer_id);
        window->render_pending();

        if (change == Change::renamed_over) {
            std::ofstream(log.path + ".new", std::ios::binary) << other;
            std::filesystem::rename(log.path + ".new", log.path);
        } else {
            std::filesystem::resize_file(log.path, 0);
            std::ofstream(log.path, std::ios::binary | std::ios::app) << other;
        }
        window->shell().on_timer(refresh_timer_id);
        window->render_pending();
        ASSERT_EQ(state.log.channel_count, 1);
        EXPECT_EQ(state.log.channels[0].name, "Neu");
        EXPECT_EQ(window->windowTitle().toStdString(), log.path + " - Kurvilo");
        const int right = window->client_width() - 11;
        const int bottom = window->client_height() - 170;
        const int x = 100 + static_cast<int>(seconds_of(state.log.last_instant - state.view.window_start) /
                                             state.view.seconds_per_pixel);
        EXPECT_EQ(x, right);
        const QImage& shown = window->client().shown_image();
        const auto green = [](const QColor& c) { return c.green() > 200 && c.red() < 100 && c.blue() < 100; };
        const int y = bottom - static_cast<int>((bottom - 20) * (220 - state.view.value_offset) / state.view.value_range);
        EXPECT_TRUE(colour_near(shown, x, y, green)) << "the new channel's newest row, its volts on a scale of their own";
        bool any_red = false;
        for (int px = 100; px <= right; ++px)
            for (int py = 20; py <= bottom; ++py) any_red = any_red || is_red(shown.pixelColor(px, py));
        EXPECT_FALSE(any_red) << "a curve of the old channels";

        std::ofstream(log.path, std::ios::binary | std::ios::app) << "13.01.2026;08:03:00;225\n";
        window->shell().on_timer(refresh_timer_id);
        window->render_pending();
        EXPECT_EQ(seconds_of(state.log.last_instant - state.log.first_instant), 180) << "following goes on";
    }
}

// The window is on the screen before the command line's log is read, and a status text is
// painted as soon as it is set, so "Minima/Maxima werden gesucht, bitte warten!" is seen
// while a long scan keeps the event loop waiting.
TEST_F(QtMainWindowWithLog, TheWindowIsShownBeforeTheLogIsReadAndStatusTextsArePaintedAtOnce) {
    const std::string path = test::write_temp_file("log.csv", test::log_with_channels(2));
    bool shown_when_read = false;
    ShellSeams seams;
    seams.log.load_settings = [&](AppState&, Host&, const std::string&) {
        shown_when_read = window->isVisible() && window->windowHandle()->isExposed();
    };
    window = std::make_unique<MainWindow>(state, seams);
    window->shell().start_up({{"/usr/bin/kurvilo", path}, "/usr/bin/kurvilo " + path, "/tmp"});
    window->create();
    EXPECT_TRUE(shown_when_read);

    struct PaintedTexts : QObject {
        QStringList texts;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) texts << static_cast<QLabel*>(watched)->text();
            return false;
        }
    } painted;
    QLabel* label = window->client().findChild<QStatusBar*>()->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    label->installEventFilter(&painted);
    window->set_status_text("Minima/Maxima werden gesucht, bitte warten!");
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("Minima/Maxima werden gesucht, bitte warten!")))
        << "painted without the event loop";
    label->removeEventFilter(&painted);
}

// In the real window the readout under a drawn day line names that day's midnight: the time
// it shows lies at most one pixel's worth of seconds before 00:00:00 (or is 00:00:00), in the
// whole-file view after opening and zoomed in with "+".
TEST_F(QtMainWindowWithLog, ThePointerOnADrawnDayLineReadsMidnight) {
    std::string text = "Datum;Zeit;A#000000FF\n";
    for (int hour = 0; hour < 240; ++hour) {
        char row[64];
        std::snprintf(row, sizeof row, "%02d.03.2026;%02d:00:00;%d\n", 1 + hour / 24, hour % 24, hour % 7);
        text += row;
    }
    start(test::write_temp_file("days.csv", text));
    ChartWidget& client = window->client();
    for (const int zoom_ins : {0, 2}) {
        SCOPED_TRACE(zoom_ins);
        for (int i = 0; i < zoom_ins; ++i) QTest::keyClick(&client, '+');
        window->render_pending();
        const QImage image = client.shown_image();
        int day_lines = 0;
        for (int x = 100; x < window->client_width() - 10; ++x) {
            if (image.pixel(x, 100) != qRgb(0, 0, 0)) continue;
            ++day_lines;
            QTest::mouseMove(&client, QPoint(x, 100));
            int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
            const std::string readout = client.status_text().toStdString();
            ASSERT_EQ(std::sscanf(readout.c_str(), "%d.%d.%d, %d:%d:%d", &day, &month, &year, &hour, &minute, &second), 6)
                << readout;
            const int before_midnight = (86400 - (hour * 3600 + minute * 60 + second)) % 86400;
            EXPECT_LT(before_midnight, state.view.seconds_per_pixel) << "x " << x << ": " << readout;
        }
        EXPECT_GE(day_lines, zoom_ins == 0 ? 9 : 1);
    }
}

}  // namespace
}  // namespace kurvilo
