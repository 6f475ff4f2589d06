// The dialog views on the offscreen platform: controls bound by their identifiers, Escape and
// the close box storing nothing.
#include "platform/qt/channel_dialog.h"
#include "platform/qt/goto_dialog.h"
#include "platform/qt/licence_dialog.h"
#include "platform/qt/settings_dialog.h"

#include "qt_test_app.h"
#include "support/fake_host.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace kurvilo {
namespace {

// Midnight on 1 March is 23:00 UTC of the day before (winter time, UTC+1); noon on 15 June is
// 10:00 UTC (summer time, UTC+2). The dates and times the tests expect as text hold only in this
// time zone.
constexpr Instant mar_1_2012 = 1330556400;   // local time, Europe/Berlin
constexpr Instant jun_15_2012_noon = 1339754400;

// Builds the state the dialog tests start from: a recording from 1 March to noon on 15 June, with
// the view one hour after its start. Four channel entries exist but the count says two. The
// channels differ in name, colour, line style and offset, so a dialog bound to the wrong one shows
// it.
AppState two_channels() {
    AppState state;
    state.log.channel_count = 2;
    state.log.channels.resize(4);
    state.log.channels[0] = {"Vorlauf", "°C", 0xFF, 0, 1, 1, 0.0, 0.0, false};
    state.log.channels[1] = {"Rücklauf", "°C", 0xFF00, 2, 1, 1, 1.5, 0.0, false};
    state.log.first_instant = mar_1_2012;
    state.log.last_instant = jun_15_2012_noon;
    state.view.window_start = mar_1_2012 + 3600;
    return state;
}

// Finds a control by its object name. It uses EXPECT because ASSERT cannot be used in a function
// that returns a value; a missing control is reported by name and null is returned.
template <typename Widget>
Widget* child(QWidget& dialog, const char* object_name) {
    auto* widget = dialog.findChild<Widget*>(QLatin1String(object_name));
    EXPECT_NE(widget, nullptr) << object_name;
    return widget;
}

QString text(QWidget& dialog, const char* object_name) { return child<QLineEdit>(dialog, object_name)->text(); }
// Replaces the whole text at once without key events. The field still emits textChanged, which is
// enough for controls that follow it, such as the colour swatch.
void type(QWidget& dialog, const char* object_name, const QString& value) {
    child<QLineEdit>(dialog, object_name)->setText(value);
}
void click(QWidget& dialog, const char* object_name) { QTest::mouseClick(child<QPushButton>(dialog, object_name), Qt::LeftButton); }

// The key goes to the widget with the focus, as a user's would, and reaches the dialog only if
// that widget leaves it unhandled. Without a focus widget the dialog gets it directly.
void press_escape(QDialog& dialog) {
    QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
    QTest::keyClick(target, Qt::Key_Escape);
}

// Answers the next message box with OK and keeps what it said.
struct MessageBoxAnswer {
    QString title;
    QString text;
    // Call this before the click that opens the box, since that click returns only after the box
    // is closed. The timer fires in the box's event loop and arms itself again until a message box
    // is active. The object must outlive the wait, because the timer holds its address.
    void arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return arm();
            title = box->windowTitle();
            text = box->text();
            box->button(QMessageBox::Ok)->click();
        });
    }
};

// Runs answer on the next modal dialog of type Chooser once it is open.
template <typename Chooser>
void when_open(std::function<void(Chooser&)> answer) {
    // Polls like MessageBoxAnswer, but leaves the closing to the answer, which must accept or
    // reject the dialog or the opening click never returns. The function is copied into each new
    // timer; the locals it refers to must live until it has run.
    QTimer::singleShot(0, [answer] {
        auto* chooser = qobject_cast<Chooser*>(QApplication::activeModalWidget());
        if (!chooser) return when_open<Chooser>(answer);
        answer(*chooser);
    });
}

class DialogViews : public ::testing::Test {
protected:
    void SetUp() override { test::qt_test_app(); }
    AppState state = two_channels();
    test::FakeHost host;
};

TEST_F(DialogViews, EscapeAndTheCloseBoxEndEveryDialogWithZero) {
    // Functions instead of finished dialogs, so each one is built just before its turn and
    // destroyed after it. The licence path leads nowhere, so that dialog is tested without its
    // file.
    const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"channel", [&] { return std::make_unique<ChannelDialog>(nullptr, state, 1); }},
        {"settings", [&] { return std::make_unique<SettingsDialog>(nullptr, state, host); }},
        {"go to date", [&] { return std::make_unique<GotoDialog>(nullptr, state, host); }},
        {"licence", [&] { return std::make_unique<LicenceDialog>(nullptr, "/nirgends/bin/kurvilo"); }},
    };
    for (const auto& [name, make] : dialogs) {
        const auto dialog = make();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << name;
        // A result of 1 is planted before each way of closing, so the 0 expected afterwards must
        // come from the closing and cannot be a value left from the start.
        dialog->setResult(1);
        press_escape(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << name;
        EXPECT_EQ(dialog->result(), 0) << name;
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get())) << name;
        dialog->setResult(1);
        dialog->close();
        EXPECT_FALSE(dialog->isVisible()) << name;
        EXPECT_EQ(dialog->result(), 0) << name;
    }
}

TEST_F(DialogViews, ChannelDialogShowsTheChannelAndOkStoresIt) {
    // Starts switched on so that the single click further down has to switch it off.
    state.view.pair_mode = 1;
    ChannelDialog dialog(nullptr, state, 1);
    EXPECT_EQ(dialog.objectName(), "IDD_DIALOG1");
    EXPECT_EQ(dialog.windowTitle(), "Rücklauf");
    EXPECT_EQ(text(dialog, "IDC_EDIT1"), "Rücklauf");
    EXPECT_EQ(text(dialog, "IDC_UNIT"), "°C");
    // Colours are shown as eight hexadecimal digits with leading zeros: 0xFF00 becomes 0000FF00.
    // Six digits in lower case are accepted as well, as the ff0000 typed below shows.
    EXPECT_EQ(text(dialog, "IDC_COLOR"), "0000FF00");
    EXPECT_EQ(text(dialog, "IDC_OFFSET"), "1.500000");
    // The channel's line style 2 selects the dotted button; the click on IDC_DASHDOTDOT below is
    // stored as 4.
    EXPECT_TRUE(child<QRadioButton>(dialog, "IDC_DOT")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "IDC_VISIBLE")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(dialog, "IDC_PAIRMODE")->isChecked());

    type(dialog, "IDC_EDIT1", "Rücklauf Heizkreis Nord");
    type(dialog, "IDC_UNIT", "K");
    type(dialog, "IDC_COLOR", "ff0000");
    type(dialog, "IDC_OFFSET", "-4.25");
    child<QRadioButton>(dialog, "IDC_DASHDOTDOT")->click();
    child<QCheckBox>(dialog, "IDC_VISIBLE")->click();
    child<QCheckBox>(dialog, "IDC_PAIRMODE")->click();
    dialog.show();
    click(dialog, "IDC_OK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    const Channel& c = state.log.channels[1];
    // The name is cut when stored: of the 23 characters typed, 19 remain, the last of them the
    // blank before "Nord".
    EXPECT_EQ(c.name, "Rücklauf Heizkreis ");
    EXPECT_EQ(c.unit, "K");
    EXPECT_EQ(c.colour, 0xFF0000u);
    EXPECT_EQ(c.offset, -4.25);
    EXPECT_EQ(c.line_style, 4);
    EXPECT_EQ(c.visible, 0);
    EXPECT_EQ(state.view.pair_mode, 0);
}

TEST_F(DialogViews, EnterInAFieldIsOk) {
    ChannelDialog dialog(nullptr, state, 0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    type(dialog, "IDC_UNIT", "bar");
    // The key goes to the field and not to a button, so this covers the dialog's handling of
    // Return while the user is typing.
    QTest::keyClick(child<QLineEdit>(dialog, "IDC_UNIT"), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(state.log.channels[0].unit, "bar");
}

// The swatch beside the colour number shows the channel's colour and follows the number typed.
TEST_F(DialogViews, ChannelDialogSwatchShowsTheColourOfItsNumber) {
    ChannelDialog dialog(nullptr, state, 1);
    dialog.show();
    // Fetches the pixmap anew on each call, so a swatch redrawn after typing is seen. The centre
    // pixel is used so that a border would not matter.
    const auto swatch_centre = [&dialog] {
        const QImage image = dialog.findChild<QLabel*>(QStringLiteral("colour_preview"))->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    EXPECT_EQ(swatch_centre(), QColor(0x00, 0xFF, 0x00));  // 0x0000FF00 is pure green
    type(dialog, "IDC_COLOR", QStringLiteral("000000FF"));
    // The lowest byte is red, so 000000FF is pure red and not blue.
    EXPECT_EQ(swatch_centre(), QColor(0xFF, 0x00, 0x00));
}

// Two kinds of change meet here. What is typed or ticked waits for OK and is lost on closing,
// while IDC_OTHERSOFF hides the other channels in the state at once and closing does not bring
// them back.
TEST_F(DialogViews, ChannelDialogCloseBoxKeepsTheChannelButNotWhatExklusivDid) {
    const AppState before = two_channels();
    // Hidden beforehand, so that the tick set by IDC_OTHERSOFF can be told from the stored value:
    // the box shows the channel as visible, yet the state still says 0 after closing.
    state.log.channels[1].visible = 0;
    ChannelDialog dialog(nullptr, state, 1);
    dialog.show();
    type(dialog, "IDC_EDIT1", "anders");
    type(dialog, "IDC_COLOR", "123456");
    child<QRadioButton>(dialog, "IDC_DASH")->click();
    click(dialog, "IDC_OTHERSOFF");
    EXPECT_TRUE(child<QCheckBox>(dialog, "IDC_VISIBLE")->isChecked());
    EXPECT_EQ(state.log.channels[0].visible, 0) << "Exklusiv acts at once";
    dialog.close();
    EXPECT_EQ(dialog.result(), 0);
    const Channel& c = state.log.channels[1];
    EXPECT_EQ(c.name, before.log.channels[1].name);
    EXPECT_EQ(c.colour, before.log.channels[1].colour);
    EXPECT_EQ(c.line_style, before.log.channels[1].line_style);
    EXPECT_EQ(c.visible, 0);
    EXPECT_EQ(state.log.channels[0].visible, 0);
}

TEST_F(DialogViews, ColourChooserStartsOnTheTextAndWritesItsChoiceBack) {
    ChannelDialog dialog(nullptr, state, 0);
    dialog.show();
    type(dialog, "IDC_COLOR", "0080FF");
    QColor offered;
    // Set up before the click, which runs the chooser and returns only when it is closed.
    when_open<QColorDialog>([&](QColorDialog& chooser) {
        offered = chooser.currentColor();
        // Custom colours belong to the whole program, not to one chooser. Red is put into the
        // first slot here, and the slot must be white again after the click.
        QColorDialog::setCustomColor(0, Qt::red);
        chooser.setCurrentColor(QColor(0x12, 0x34, 0x56));
        chooser.accept();
    });
    click(dialog, "IDC_COLORSEL");
    EXPECT_EQ(offered, QColor(0xFF, 0x80, 0x00));  // 0x00BBGGRR: red is the low byte
    // Red 12, green 34 and blue 56 are written with blue first: 00563412.
    EXPECT_EQ(text(dialog, "IDC_COLOR"), "00563412");
    EXPECT_EQ(QColorDialog::customColor(0), QColor(Qt::white)) << "custom colours are not kept";
    EXPECT_EQ(state.log.channels[0].colour, 0xFFu) << "the channel changes only with OK";
}

TEST_F(DialogViews, FontChooserFillsTheFaceNameAndOnlyOkStoresIt) {
    SettingsDialog dialog(nullptr, state, host);
    dialog.show();
    // Typed in the field: the chooser opens on the face that draws it, upright and normal,
    // not on the first face of its list.
    type(dialog, "IDC_FONT", QStringLiteral("liberation sans"));
    QFont offered;
    when_open<QFontDialog>([&offered](QFontDialog& chooser) {
        EXPECT_TRUE(chooser.testOption(QFontDialog::ScalableFonts));
        offered = chooser.currentFont();
        // Size and weight are chosen too, but the field receives only the family name.
        chooser.setCurrentFont(QFont(QStringLiteral("Liberation Mono"), 14, QFont::Bold));
        chooser.accept();
    });
    click(dialog, "IDC_SELFONT");
    EXPECT_EQ(offered.family().toStdString(), "Liberation Sans");
    EXPECT_FALSE(offered.bold());
    EXPECT_FALSE(offered.italic());
    EXPECT_EQ(text(dialog, "IDC_FONT"), "Liberation Mono");
    dialog.close();
    // Closing without OK leaves the font the settings started with, although the field already
    // showed the new one.
    EXPECT_EQ(state.settings.font_name, "courier new");
}

TEST_F(DialogViews, SettingsDialogBindsEveryFieldAndOkStoresAndRepaints) {
    // The numeric fields get the values 1 to 12, each used once, so a control bound to the wrong
    // field shows a wrong number.
    state.settings.small_step_s = 1;
    state.settings.big_step_s = 2;
    state.view.seconds_per_pixel = 3;
    state.view.value_range = 4;
    state.view.value_offset = 5;
    state.settings.font_name = "Liberation Mono";
    state.settings.default_unit = "kW";
    state.settings.button_scroll_x_percent = 8;
    state.settings.button_scroll_y_percent = 9;
    state.settings.separator = 10;
    state.settings.refresh_s = 11;
    state.settings.temp_expiry_s = 12;
    SettingsDialog dialog(nullptr, state, host);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.objectName(), "IDD_DIALOG3");
    EXPECT_EQ(dialog.windowTitle(), "Einstellungen");
    EXPECT_EQ(dialog.focusWidget(), child<QPushButton>(dialog, "IDOK"));
    // Whole-number settings appear as they are, the three view values with six decimals.
    const std::pair<const char*, const char*> shown[] = {
        {"IDC_LITTLESTEP", "1"},          {"IDC_BIGSTEP", "2"},         {"IDC_HZOOM", "3.000000"},
        {"IDC_VZOOM", "4.000000"},        {"IDC_OFFSET", "5.000000"},   {"IDC_FONT", "Liberation Mono"},
        {"IDC_DEFUNIT", "kW"},            {"IDC_MOUSEXSCROLL", "8"},    {"IDC_MOUSEYSCROLL", "9"},
        {"IDC_SEPARATOR", "10"},          {"IDC_REFRESHTIME", "11"},    {"IDC_TEMPAGE", "12"},
    };
    for (const auto& [name, value] : shown) EXPECT_EQ(text(dialog, name), value) << name;

    // A negative scale is not stored: OK turns it into 1.0.
    type(dialog, "IDC_HZOOM", "-5");
    // The separator is entered as a character code; 44 is the comma.
    type(dialog, "IDC_SEPARATOR", "44");
    type(dialog, "IDC_REFRESHTIME", "3");
    type(dialog, "IDC_FONT", "");
    click(dialog, "IDOK");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(state.view.seconds_per_pixel, 1.0);
    EXPECT_EQ(state.settings.separator, ',');
    EXPECT_EQ(state.settings.refresh_s, 3);
    EXPECT_EQ(state.settings.font_name, "");
    // A field nobody touched goes through OK unchanged.
    EXPECT_EQ(state.settings.temp_expiry_s, 12);
    // One repaint for the whole OK, however many fields changed.
    EXPECT_EQ(host.invalidations, 1);
}

TEST_F(DialogViews, SettingsDialogCloseBoxStoresNothing) {
    SettingsDialog dialog(nullptr, state, host);
    dialog.show();
    // The values typed differ from the starting ones (5 against 3600, 1 against 60), so anything
    // stored by mistake would show.
    type(dialog, "IDC_FONT", "DejaVu Sans");
    type(dialog, "IDC_LITTLESTEP", "5");
    type(dialog, "IDC_VZOOM", "1");
    dialog.close();
    EXPECT_EQ(state.settings.font_name, "courier new");
    EXPECT_EQ(state.settings.small_step_s, 3600);
    EXPECT_EQ(state.view.value_range, 60.0f);
    EXPECT_EQ(host.invalidations, 0);
}

TEST_F(DialogViews, GotoDialogJumpsOrComplainsAndStaysOpen) {
    GotoDialog dialog(nullptr, state, host);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.objectName(), "IDD_GOTO");
    EXPECT_EQ(text(dialog, "IDC_DATE"), "01.03.2012");
    EXPECT_EQ(text(dialog, "IDC_TIME"), "01:00:00");
    EXPECT_EQ(dialog.focusWidget(), child<QPushButton>(dialog, "IDOK"));

    // With the time still at 01:00:00 this lies 13 hours after the recording's end at noon on 15
    // June, so the jump is refused.
    type(dialog, "IDC_DATE", "16.06.2012");
    MessageBoxAnswer answer;
    // Armed before the click, because the message box blocks inside it.
    answer.arm();
    click(dialog, "IDOK");
    EXPECT_EQ(answer.title, "Fehler");
    EXPECT_EQ(answer.text, "Uhrzeit nicht innerhalb der Aufzeichnung!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(dialog, "IDC_DATE"), "16.06.2012");
    EXPECT_EQ(state.view.window_start, mar_1_2012 + 3600);

    // A month without its leading zero and a time without seconds are accepted. The result is
    // exactly the last instant, so the end of the recording still counts as inside.
    type(dialog, "IDC_DATE", "15.6.2012");
    type(dialog, "IDC_TIME", "12:00");
    click(dialog, "IDOK");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(state.view.window_start, jun_15_2012_noon);
    // Only the successful jump asked for a repaint; the refused one did not.
    EXPECT_EQ(host.invalidations, 1);
}

TEST_F(DialogViews, GotoDialogCloseBoxKeepsTheView) {
    GotoDialog dialog(nullptr, state, host);
    dialog.show();
    // 15 June at 01:00 lies inside the recording and OK would jump there, so the unchanged view is
    // due to the closing alone.
    type(dialog, "IDC_DATE", "15.06.2012");
    dialog.close();
    EXPECT_EQ(state.view.window_start, mar_1_2012 + 3600);
    EXPECT_EQ(host.invalidations, 0);
}

class LicenceDialogView : public DialogViews {
protected:
    void SetUp() override {
        DialogViews::SetUp();
        // One folder per test: ctest runs the tests of this program side by side.
        folder_ = std::filesystem::temp_directory_path() /
                  ("kurvilo-licence-dialog-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an aborted earlier run may have left; a stale gpl.txt would spoil the test
        // for the missing file.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "bin");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Only a path: no program is created there. The dialog derives from it where to look for the
    // licence.
    std::string executable() const { return (folder_ / "bin" / "kurvilo").string(); }
    std::filesystem::path folder_;
};

TEST_F(LicenceDialogView, ShowsTheFileReadOnlyAndEnterIsOk) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the dialog reads it.
    std::ofstream(folder_ / "bin" / "gpl.txt", std::ios::binary) << "GNU GENERAL PUBLIC LICENSE\nVersion 3\n";
    LicenceDialog dialog(nullptr, executable());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Lizenzinformationen");
    auto* box = child<QPlainTextEdit>(dialog, "IDC_DLG2_EDIT");
    EXPECT_TRUE(box->isReadOnly());
    // The box holds one line end more than the file.
    EXPECT_EQ(box->toPlainText().toStdString(), "GNU GENERAL PUBLIC LICENSE\nVersion 3\n\n");
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 1);
}

TEST_F(LicenceDialogView, AMissingFileShowsWhereItWasLookedFor) {
    LicenceDialog dialog(nullptr, executable());
    const QString shown = child<QPlainTextEdit>(dialog, "IDC_DLG2_EDIT")->toPlainText();
    // No gpl.txt was written, so the text starts with the first place tried, beside the
    // executable. The second place is expected with its ".." unresolved, so the paths are compared
    // as they were put together.
    EXPECT_TRUE(shown.startsWith(QString::fromStdString((folder_ / "bin" / "gpl.txt").string()) + "\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromStdString((folder_ / "bin" / ".." / "share" / "kurvilo" / "gpl.txt").string())))
        << shown.toStdString();
}

}  // namespace
}  // namespace kurvilo
