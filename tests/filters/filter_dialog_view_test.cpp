/*
 * Runs the Qt view of the filter dialog with real widgets, clicks and key presses. The view is
 * built on a FilterDialog, which holds the rows and the current row; the tests act on the controls
 * and check that table, edit fields and selection follow. Controls are found by their object
 * names, so renaming one in the view breaks these tests.
 */
#include "platform/qt/filter_dialog.h"

#include "filters/filter_dialog.h"
#include "filters/filter_list.h"
#include "qt/qt_test_app.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace kurvilo {
namespace {

class FilterDialogViewTest : public ::testing::Test {
protected:
    FilterDialogViewTest() {
        // Has to come before any widget is built, since Qt needs its application object first.
        test::qt_test_app();
        append_filter(state, {"dat", "Rohdaten", "/opt/rohwand", "/etc/dat.txt"});
        append_filter(state, {"log", "Logger", "/opt/conv", ""});
        append_filter(state, {"raw", "Roh", "", ""});
    }
    // Finds a child by type and object name. gtest's ASSERT macros only work in functions
    // returning void, so a missing control is reported by name with EXPECT and the null pointer is
    // still returned.
    template <typename W>
    W* control(QWidget& view, const char* name) {
        W* w = view.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    AppState state;
};

TEST_F(FilterDialogViewTest, ShowsTheRowsAndEditsTheSelectedOne) {
    FilterDialog dialog(state, state.filter_dialog_row);
    FilterDialogView view(nullptr, dialog);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Importfilter");

    auto* list = control<QTableWidget>(view, "IDC_LISTVIEW");
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Erweiterung");
    EXPECT_EQ(list->horizontalHeaderItem(3)->text(), "Konfig");
    // "Erweiterung" does not fit 40 pixels: the column takes what its title needs, the others
    // keep their widths; no button text touches its button's edges.
    EXPECT_GE(list->columnWidth(0), list->horizontalHeader()->sectionSizeHint(0));
    EXPECT_GT(list->columnWidth(0), 40);
    EXPECT_EQ(list->columnWidth(1), 160);
    for (const QPushButton* button : view.findChildren<QPushButton*>()) {
        // The text needs at least 8 pixels to spare in its button.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 8)
            << button->text().toStdString();
        EXPECT_LE(button->geometry().right(), view.width()) << button->text().toStdString();
    }
    EXPECT_EQ(list->item(1, 2)->text(), "/opt/conv");
    EXPECT_TRUE(control<QLineEdit>(view, "IDC_NAME")->text().isEmpty());

    // Selecting in the table has to reach the dialog, which fills the edit fields from row 1.
    list->selectRow(1);
    auto* name = control<QLineEdit>(view, "IDC_NAME");
    EXPECT_EQ(name->text(), "Logger");
    EXPECT_EQ(control<QLineEdit>(view, "IDC_KONVERTER")->text(), "/opt/conv");

    // With the old text selected, typing replaces it instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, "Logger neu");
    control<QPushButton>(view, "IDC_MODIFY")->click();
    EXPECT_EQ(list->item(1, 1)->text(), "Logger neu");
    EXPECT_EQ(list->item(0, 1)->text(), "Rohdaten");

    control<QLineEdit>(view, "IDC_EXTENSION")->setFocus();
    // Nothing is selected in this field, so the x is added to the "log" already there and gives
    // "logx".
    QTest::keyClicks(control<QLineEdit>(view, "IDC_EXTENSION"), "x");
    control<QPushButton>(view, "IDC_ADD")->click();  // in front of the current row
    ASSERT_EQ(list->rowCount(), 4);
    EXPECT_EQ(list->item(1, 0)->text(), "logx");
    EXPECT_EQ(list->item(2, 0)->text(), "log");

    control<QCheckBox>(view, "IDC_TESTMODE")->click();
    control<QPushButton>(view, "IDOK")->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // The rows and the check box are taken over by this explicit call. The inserted row is at
    // index 1, so the row renamed earlier is now at 2.
    dialog.store(state);
    ASSERT_EQ(state.filters.size(), 4u);
    EXPECT_EQ(state.filters[1].extension, "logx");
    EXPECT_EQ(state.filters[2].name, "Logger neu");
    EXPECT_EQ(state.settings.converter_test_mode, 1);
}

TEST_F(FilterDialogViewTest, RemoveSelectsTheNextRowAndCancelRejects) {
    FilterDialog dialog(state, state.filter_dialog_row);
    FilterDialogView view(nullptr, dialog);
    view.show();
    auto* list = control<QTableWidget>(view, "IDC_LISTVIEW");
    list->selectRow(0);
    control<QPushButton>(view, "IDC_DEL")->click();
    ASSERT_EQ(list->rowCount(), 2);
    // After dat is removed, log sits at index 0. The table must show it as the one selected row
    // and the fields must hold its texts, or a further click would act on something the user does
    // not see marked.
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().first().row(), 0);
    EXPECT_EQ(control<QLineEdit>(view, "IDC_EXTENSION")->text(), "log");

    control<QPushButton>(view, "IDCANCEL")->click();
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace kurvilo
