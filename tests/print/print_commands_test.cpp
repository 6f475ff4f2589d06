// "Dr&ucken" and "&Messe Werte" reached through the window procedure: the menu command prints,
// and the context menu's point gives the report its instant.
#include "shell/shell.h"

#include "print_fixture.h"

#include <gtest/gtest.h>

namespace kurvilo::test {
namespace {

// Runs a Shell on a fake host, with the temporary and app-data variables pointing at scratch
// folders and a three-row log open.
class PrintCommands : public ::testing::Test {
protected:
    PrintCommands() : shell(app, host, ShellSeams{}) {
        env.set("TEMP", temp.path());
        env.set("TMP", std::nullopt);
        env.set("LOCALAPPDATA", app_data.path());
        shell.start_up({{programs.file("kurvilo")}, programs.file("kurvilo"), programs.path()});
        open_log_text(app, host, logs,
                      "Datum;Zeit;T1\n12.01.2026;10:00:00;1\n12.01.2026;10:01:00;2\n12.01.2026;10:02:00;3\n");
        // Set after the log is opened, so these values stand whatever opening did to the view.
        // Pixels right of x = 100 now count seconds after 10:00:00.
        app.view.window_start = local(2026, 1, 12, 10, 0);
        app.view.seconds_per_pixel = 1.0;
    }
    ScratchDir programs;
    ScratchDir logs;
    ScratchDir temp;
    ScratchDir app_data;
    EnvGuard env;
    AppState app;
    FakeHost host;
    // Declared last: it is built from app and host, so it must come after them and is destroyed
    // first.
    Shell shell;
};

TEST_F(PrintCommands, ContextMenuPointGivesTheReportItsInstant) {
    host.origin = {300, 200};
    host.popup_choice = 924;
    // Less the origin's 300 and the plot's left edge at 100, 61 pixels remain: the click is at
    // 10:01:01 and the next row is the third, at 10:02:00.
    shell.on_context_menu(300 + 100 + 61, 200 + 150);  // 61 seconds after the window's start
    const std::string report = report_place(temp.file("kurvilo/kurvilo_tmp.txt"), app_data);
    ASSERT_EQ(host.opened_documents, std::vector<std::string>{report});
    EXPECT_EQ(read_file(report), text_mode("geklickt 12.01.2026 10:01:01\ngefunden 12.01.2026 10:02:00\n"
                                           "in Zeile Nr: 3\n============================\nT1 = 3.000000 Erl\n"));
}

TEST_F(PrintCommands, PrintCommandPrintsOnePage) {
    host.printer_page = PrinterPage{6600, 279, 4800};
    shell.on_command(923);
    EXPECT_EQ(host.printed_document, "Diagramm");
    ASSERT_NE(host.printed, nullptr);
    EXPECT_FALSE(host.printed->texts.empty());
    // Printing must leave the screen's scale as the fixture set it.
    EXPECT_EQ(app.view.seconds_per_pixel, 1.0);
}

}  // namespace
}  // namespace kurvilo::test
