// The manual, the About box and the import filter dialog as the menu commands open them.
#include "shell/help_commands.h"

#include "filters/filter_dialog.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace kurvilo {
namespace {

using test::ScratchDir;
using test::write_file;

class HelpCommands : public ::testing::Test {
protected:
    HelpCommands() : shell(state, host, ShellSeams{}) {}
    void start_as(const std::string& exe) { shell.start_up({{exe}, exe, dir.path()}); }
    ScratchDir dir;
    AppState state;
    test::FakeHost host;
    Shell shell;
};

TEST_F(HelpCommands, ManualBesideTheExecutableIsOpenedWithTheDesktopsProgram) {
    write_file(dir.file("kurvilo.pdf"), "%PDF-1.4\n");
    start_as(dir.file("kurvilo"));
    shell.on_command(922);
    EXPECT_EQ(host.opened_documents, std::vector<std::string>{dir.file("kurvilo.pdf")});
}

TEST_F(HelpCommands, AMissingManualIsNotReported) {
    start_as(dir.file("kurvilo"));
    shell.on_command(922);
    EXPECT_TRUE(host.opened_documents.empty());
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(HelpCommands, AboutShowsTheVersionAndTheBuildsDateAndTime) {
    shell.on_command(928);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].title, "Über Kurvilo");
    // The compiler's forms: "Oct 20 2012" (a day below 10 with a leading blank) and "19:07:19".
    // std::regex: GoogleTest's own regular expressions on Windows know no [] or {}.
    const std::regex about("Version 1\\.02 beta, von [A-Z][a-z][a-z] [ 123][0-9] [0-9]{4}, "
                           "[0-2][0-9]:[0-5][0-9]:[0-6][0-9]");
    EXPECT_TRUE(std::regex_match(host.message_boxes[0].text, about)) << host.message_boxes[0].text;
}

TEST_F(HelpCommands, FiltersOpenTheImportFilterDialogAndOkStoresIt) {
    host.filter_dialog_script = [](FilterDialog& dialog) {
        dialog.edit_fields({"dat", "Rohdaten", "rohwand", "config.txt"});
        dialog.add();
        return true;
    };
    shell.on_command(929);
    EXPECT_EQ(host.filter_dialogs, 1);
    ASSERT_EQ(state.filters.size(), 1u);
    EXPECT_EQ(state.filters[0].name, "Rohdaten");
}

// The list is written when OK stores a change, not only when the viewer ends.
TEST(FilterCommand, OkWithAChangeWritesTheFilterList) {
    AppState state;
    test::FakeHost host;
    int saves = 0;
    ShellSeams seams;
    seams.save_filter_list = [&](AppState&, Host&) { ++saves; };
    Shell shell(state, host, seams);
    const struct {
        bool ok;
        bool change;
        int saves;
    } cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 1}};
    for (const auto& c : cases) {
        host.filter_dialog_script = [&c](FilterDialog& dialog) {
            if (c.change) {
                dialog.edit_fields({"dat", "Rohdaten", "rohwand", "config.txt"});
                dialog.add();
            }
            return c.ok;
        };
        shell.on_command(929);
        EXPECT_EQ(saves, c.saves);
    }
}

}  // namespace
}  // namespace kurvilo
