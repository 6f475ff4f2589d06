// The Qt main window: its title and menus with every text and command number, and key and
// pointer events reaching the shell in client coordinates.
#include "platform/qt/main_window.h"

#include "platform/qt/chart_widget.h"
#include "platform/qt/menu_builder.h"
#include "qt_test_app.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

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
    QtMainWindow() {
        test::qt_test_app();
        window = std::make_unique<MainWindow>(state, ShellSeams{});
        window->shell().start_up({{"/usr/bin/kurvilo"}, "/usr/bin/kurvilo", "/tmp"});
        window->create();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    AppState state;
    std::unique_ptr<MainWindow> window;
};

TEST_F(QtMainWindow, TitleStatusAndMenuBar) {
    EXPECT_EQ(window->windowTitle().toStdString(), "keine Datei - Kurvilo");
    EXPECT_EQ(window->client().status_text().toStdString(), "keine Datei geladen!");

    const std::vector<std::pair<std::string, Items>> expected = {
        {"&Datei",
         {{901, "Ö&ffnen"}, {917, "&Palette speichern"}, {0, ""}, {936, "Einstellungen &sichern"},
          {935, "Einstellungen &laden"}, {0, ""}, {923, "Dr&ucken"}, {902, "&Beenden"}}},
        {"&Ansicht",
         {{927, "g&anze Datei"}, {909, "&breiter"}, {910, "&schmaler"}, {912, "&höher"}, {913, "&niedriger"},
          {916, "&Gehe Zu Datum"}, {926, "z&urück"}}},
        {"Kanal", {{930, "Alle &ein"}, {931, "Alle &aus"}, {933, "Stan&dart"}, {934, "E&xklusiv"}}},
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

TEST(QtContextMenus, TextsAndCommandNumbers) {
    test::qt_test_app();
    QMenu view;
    fill_menu(view, view_context_menu);
    EXPECT_EQ(items_of(view), (Items{{924, "&Messe Werte"}, {927, "g&anze Datei"}, {909, "&breiter"},
                                     {910, "&schmaler"}, {912, "&höher"}, {913, "&niedriger"},
                                     {916, "&Gehe Zu Datum"}, {925, "&zentrieren"}, {926, "z&urück"}}));
    QMenu channels;
    fill_menu(channels, channel_context_menu);
    EXPECT_EQ(items_of(channels), (Items{{930, "Alle &ein"}, {931, "Alle &aus"}, {933, "Stan&dart"},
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

}  // namespace
}  // namespace kurvilo
