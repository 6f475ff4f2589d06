/*
 * Tests the filter dialog's logic without any widgets. A FilterDialog works on its own copy of the
 * filter rows, four edit fields and a test mode flag, and it moves a current row index that the
 * caller owns. Some tests drive it directly; others go through run_filter_dialog, where a script
 * on the fake host plays the user and returns true for OK or false for cancel. The distinction to
 * keep in mind is between the current row, which outlives the dialog, and the selected row, which
 * can be absent.
 */
#include "filters/filter_dialog.h"

#include "filters/filter_list.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

using test::FakeHost;

// The rows are dat, log and raw at index 0, 1 and 2; the tests below rely on that order.
AppState three_filters() {
    AppState app;
    append_filter(app, {"dat", "Rohdaten", "/opt/rohwand", "/etc/dat.txt"});
    append_filter(app, {"log", "Logger", "/opt/conv", ""});
    append_filter(app, {"raw", "Roh", "", ""});
    return app;
}

std::vector<std::string> extensions(const std::vector<FilterEntry>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.extension);
    return out;
}

TEST(FilterDialog, OpensWithOneRowPerFilterAndEmptyFields) {
    AppState app = three_filters();
    app.settings.converter_test_mode = 1;
    FilterDialog dialog(app, app.filter_dialog_row);
    EXPECT_EQ(extensions(dialog.rows()), (std::vector<std::string>{"dat", "log", "raw"}));
    EXPECT_EQ(dialog.rows()[0].config, "/etc/dat.txt");
    EXPECT_EQ(dialog.fields().extension, "");
    EXPECT_EQ(dialog.current_row(), -1);
    EXPECT_TRUE(dialog.test_mode());
}

TEST(FilterDialog, ModifyChangesOnlyTheSelectedRowAndCancelKeepsTheList) {
    AppState app = three_filters();
    FakeHost host;
    host.filter_dialog_script = [](FilterDialog& d) {
        d.select_row(1);
        EXPECT_EQ(d.fields().name, "Logger");
        EXPECT_EQ(d.fields().converter, "/opt/conv");
        d.edit_fields({"lg", "Logger neu", "/bin/c", "k.txt"});
        d.modify();
        EXPECT_EQ(extensions(d.rows()), (std::vector<std::string>{"dat", "lg", "raw"}));
        EXPECT_EQ(d.rows()[1].config, "k.txt");
        // Switched on before cancelling so that the test sees the flag being dropped along with
        // the edited row.
        d.set_test_mode(true);
        return false;  // "Abbrechen"
    };
    run_filter_dialog(app, host);
    EXPECT_EQ(host.filter_dialogs, 1);
    EXPECT_EQ(extensions(app.filters), (std::vector<std::string>{"dat", "log", "raw"}));
    EXPECT_EQ(app.settings.converter_test_mode, 0);
    EXPECT_EQ(app.filter_dialog_row, 1);  // the current row outlives the dialog
}

// With the current row at -1 the new row is appended at index 3. With log selected at index 1 it
// is inserted there and log moves to 2. The current row then names the new row, while the
// selection follows log, so the two indexes differ after an insertion.
TEST(FilterDialog, AddGoesToTheEndOrInFrontOfTheCurrentRow) {
    AppState app = three_filters();
    std::int32_t row = -1;
    FilterDialog never_selected(app, row);
    never_selected.edit_fields({"neu", "Neu", "c", ""});
    never_selected.add();
    EXPECT_EQ(extensions(never_selected.rows()), (std::vector<std::string>{"dat", "log", "raw", "neu"}));
    EXPECT_EQ(row, 3);

    row = -1;
    FilterDialog with_selection(app, row);
    with_selection.select_row(1);
    with_selection.edit_fields({"neu", "Neu", "c", ""});
    with_selection.add();
    EXPECT_EQ(extensions(with_selection.rows()), (std::vector<std::string>{"dat", "neu", "log", "raw"}));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(with_selection.selected_row(), 2u);  // the selection stays with its row
}

TEST(FilterDialog, RemoveSelectsTheRowThatMovesUp) {
    AppState app = three_filters();
    std::int32_t row = -1;
    FilterDialog dialog(app, row);
    // Removing dat at index 0 moves log up into its place; the index stays 0, and the fields must
    // be refilled from the row now there.
    dialog.select_row(0);
    dialog.remove();
    EXPECT_EQ(extensions(dialog.rows()), (std::vector<std::string>{"log", "raw"}));
    EXPECT_EQ(dialog.selected_row(), 0u);
    EXPECT_EQ(dialog.fields().name, "Logger");
}

TEST(FilterDialog, RemovingTheLastRowLeavesNothingSelected) {
    AppState app = three_filters();
    std::int32_t row = -1;
    FilterDialog dialog(app, row);
    dialog.select_row(2);
    dialog.remove();
    EXPECT_EQ(extensions(dialog.rows()), (std::vector<std::string>{"dat", "log"}));
    EXPECT_FALSE(dialog.selected_row().has_value());
    EXPECT_EQ(row, 2);                       // behind the end
    EXPECT_EQ(dialog.fields().name, "Roh");  // the fields keep their texts
    // The current row is 2 but only rows 0 and 1 are left, so both calls must leave the list as it
    // is.
    dialog.remove();
    dialog.modify();
    EXPECT_EQ(extensions(dialog.rows()), (std::vector<std::string>{"dat", "log"}));

    dialog.add();  // behind the end is the end: the new row gets the fields' texts
    EXPECT_EQ(extensions(dialog.rows()), (std::vector<std::string>{"dat", "log", "raw"}));
}

TEST(FilterDialog, DeselectingARowShowsItsTextsButKeepsTheCurrentRow) {
    AppState app = three_filters();
    std::int32_t row = -1;
    FilterDialog dialog(app, row);
    dialog.select_row(0);
    // Row 2 was not the selected one; its texts are loaded into the fields all the same, and row
    // stays at 0.
    dialog.deselect_row(2);
    EXPECT_EQ(dialog.fields().extension, "raw");
    EXPECT_EQ(row, 0);
}

TEST(FilterDialog, OkStoresTheRowsCutToTheRecordWidthsAndTheTestMode) {
    AppState app = three_filters();
    FakeHost host;
    host.filter_dialog_script = [](FilterDialog& d) {
        // Each text is longer than its field may be in the stored list: extension 18, name 28,
        // converter and config 298 characters each.
        d.edit_fields({std::string(25, 'e'), std::string(40, 'n'), std::string(400, 'c'), std::string(400, 'k')});
        d.add();
        d.set_test_mode(true);
        return true;
    };
    run_filter_dialog(app, host);
    // A fatal check, because filters[3] is read next.
    ASSERT_EQ(app.filters.size(), 4u);
    EXPECT_EQ(app.filters[3].extension, std::string(18, 'e'));
    EXPECT_EQ(app.filters[3].name, std::string(28, 'n'));
    EXPECT_EQ(app.filters[3].converter, std::string(298, 'c'));
    EXPECT_EQ(app.filters[3].config, std::string(298, 'k'));
    EXPECT_EQ(app.settings.converter_test_mode, 1);
}

TEST(FilterDialog, OkWithNoRowsEmptiesTheList) {
    AppState app = three_filters();
    FakeHost host;
    host.filter_dialog_script = [](FilterDialog& d) {
        for (int i = 0; i < 3; ++i) {
            // Index 0 works every time because the remaining rows move up. Selecting again before
            // each removal keeps the loop independent of what the previous one left selected.
            d.select_row(0);
            d.remove();
        }
        return true;
    };
    run_filter_dialog(app, host);
    // An empty result replaces the list too; it is not taken as nothing to store.
    EXPECT_TRUE(app.filters.empty());
}

TEST(FilterDialog, TheCurrentRowIsRememberedAcrossOpenings) {
    AppState app = three_filters();
    FakeHost host;
    host.filter_dialog_script = [](FilterDialog& d) {
        d.select_row(2);
        return true;
    };
    run_filter_dialog(app, host);
    // The second opening is a new dialog that gets its current row, 2, from the state. Nothing is
    // selected in it, yet modify still changes raw into neu.
    host.filter_dialog_script = [](FilterDialog& d) {
        EXPECT_FALSE(d.selected_row().has_value());
        d.edit_fields({"neu", "Neu", "", ""});
        d.modify();  // without selecting: the row remembered from the last opening
        return true;
    };
    run_filter_dialog(app, host);
    EXPECT_EQ(extensions(app.filters), (std::vector<std::string>{"dat", "log", "neu"}));
}

// Plain paths stay as they are, while a blank or a character special to the shell brings quotes.
// Windows uses double quotes, other platforms single ones. Inside single quotes a quote cannot be
// escaped, so it's turns into 'it'\''s': close, escaped quote, reopen.
TEST(FilterDialog, APickedConverterIsQuotedWhenTheShellWouldActOnIt) {
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
#ifdef _WIN32
        {"C:\\Tools\\rohwand.exe", "C:\\Tools\\rohwand.exe"},
        {"C:\\Mess Technik\\rohwand.exe", "\"C:\\Mess Technik\\rohwand.exe\""},
        {"C:\\a&b\\rohwand.exe", "\"C:\\a&b\\rohwand.exe\""},
#else
        {"/usr/local/bin/rohwand", "/usr/local/bin/rohwand"},
        {"/opt/Mess Technik/rohwand", "'/opt/Mess Technik/rohwand'"},
        {"/opt/$(boom)/it's", "'/opt/$(boom)/it'\\''s'"},
#endif
    };
    AppState app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FilterDialog dialog(app, app.filter_dialog_row);
        dialog.choose_converter(c.path);
        EXPECT_EQ(dialog.fields().converter, c.text);
    }
}

}  // namespace
}  // namespace kurvilo
