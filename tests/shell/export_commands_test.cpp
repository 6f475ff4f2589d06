// "Ansicht &exportieren …" and "&Daten exportieren …" through the fake host: the save dialogs,
// the messages when nothing is written, and the rows of the view that the data export writes,
// which draw the same curves when the file is opened again in the same view.
#include "shell/export_commands.h"

#include "chart/render_chart.h"
#include "chart/shown_span.h"
#include "shell/log_opening.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/portable.h"
#include "support/recording_surface.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace kurvilo {
namespace {

using test::local_instant;
using test::read_file;
using test::ScratchDir;
using test::write_file;

// A day of rows a minute apart, three channels, the middle one hidden.
std::string day_log() {
    std::string text = "Datum;Zeit;Vorlauf#000000FF#1#degC;Druck#0000FF00#0#bar;Ruecklauf#00FF0000#1#degC\n";
    for (int minute = 0; minute < 1440; ++minute) {
        char row[96];
        std::snprintf(row, sizeof row, "14.01.2026;%02d:%02d:00;%d,%d;%d;%d\n", minute / 60, minute % 60,
                      20 + minute % 17, minute % 10, minute % 5, 30 - minute % 23);
        text += row;
    }
    return text;
}

class ExportCommands : public ::testing::Test {
protected:
    ExportCommands() : shell(state, host, ShellSeams{}) {}
    void open(const std::string& text) {
        log = dir.file("tag.csv");
        write_file(log, text);
        shell.open_file(log);
        ASSERT_NE(state.log.log_file, nullptr);
    }
    ScratchDir dir;
    std::string log;
    AppState state;
    test::FakeHost host;
    Shell shell;
};

TEST_F(ExportCommands, ViewExportAsksForAnImageFileAndHandsItToTheWindow) {
    open(day_log());
    host.file_choices = {dir.file("bild.PDF")};
    shell.on_command(940);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    const FileDialogRequest& request = host.file_dialogs[0];
    EXPECT_EQ(request.kind, FileDialogKind::save);
    EXPECT_EQ(request.title, "Ansicht exportieren");
    // The Windows build writes no SVG and offers none.
    ASSERT_EQ(request.types.size(), svg_export_available ? 3u : 2u);
    EXPECT_EQ(request.types[0].pattern, "*.png");
    EXPECT_EQ(request.types[1].pattern, "*.pdf");
    if (svg_export_available) {
        EXPECT_EQ(request.types[2].pattern, "*.svg");
    }
    EXPECT_EQ(request.default_extension, "png");
    EXPECT_TRUE(request.confirm_overwrite);
    ASSERT_EQ(host.view_images.size(), 1u);
    EXPECT_EQ(host.view_images[0].first, dir.file("bild.PDF"));
    EXPECT_EQ(host.view_images[0].second, ImageFormat::pdf);
    EXPECT_TRUE(host.message_boxes.empty());
}

TEST_F(ExportCommands, ViewExportTellsWhyNothingWasWritten) {
    shell.on_command(940);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Es ist keine Datei geladen.");
    EXPECT_TRUE(host.file_dialogs.empty());

    open(day_log());
    host.message_boxes.clear();
    host.file_choices = {dir.file("bild.jpg"), dir.file("bild.pdf")};
    shell.on_command(940);
    host.view_image_outcome = WriteOutcome::failed;
    shell.on_command(940);
    ASSERT_EQ(host.message_boxes.size(), 2u);
#ifdef _WIN32
    EXPECT_EQ(host.message_boxes[0].text, "Unbekanntes Bildformat: der Dateiname muss auf .png oder .pdf enden.");
#else
    EXPECT_EQ(host.message_boxes[0].text,
              "Unbekanntes Bildformat: der Dateiname muss auf .png, .pdf oder .svg enden.");
#endif
    EXPECT_EQ(host.message_boxes[1].text, "Datei konnte nicht geschrieben werden");
    EXPECT_EQ(host.message_boxes[1].title, "Fehler");

    // Refused by the safe writer: the box says why.
    host.message_boxes.clear();
    host.file_choices = {dir.file("bild.png")};
    host.view_image_outcome = WriteOutcome::foreign_link;
    shell.on_command(940);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Datei konnte nicht geschrieben werden\n\"" + dir.file("bild.png") +
                                              "\" wurde nicht geschrieben: der Pfad führt über einen Verweis eines "
                                              "anderen Benutzers.");

    host.message_boxes.clear();
    shell.on_command(940);  // cancelled
    EXPECT_TRUE(host.message_boxes.empty());
}

// Draws the chart of a state in the window's frame.
test::RecordingSurface drawing_of(AppState& app, test::FakeHost& host) {
    test::RecordingSurface surface(host.width, host.height);
    render_chart(app, host, surface, window_frame(host.width, host.height), window_text_unit);
    return surface;
}

// The curve lines of a colour whose ends both lie between two x positions.
std::vector<test::RecordedLine> lines_between(const test::RecordingSurface& surface, Colour colour, int left,
                                              int right) {
    std::vector<test::RecordedLine> inside;
    for (const test::RecordedLine& line : surface.lines_in(colour)) {
        if (std::min(line.x0, line.x1) >= left && std::max(line.x0, line.x1) <= right) inside.push_back(line);
    }
    return inside;
}

bool same_lines(const std::vector<test::RecordedLine>& a, const std::vector<test::RecordedLine>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x0 != b[i].x0 || a[i].y0 != b[i].y0 || a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1) return false;
    }
    return true;
}

TEST_F(ExportCommands, DataExportWritesTheRowsOfTheViewThatOpenAgainWithTheSameCurves) {
    open(day_log());
    // 137 minutes from 06:00 at about 12 s/px, each row its own column, with rows in the plot's
    // first and last column: the reopened log, which starts and ends there, keeps the view.
    state.view.window_start = local_instant(2026, 1, 14, 6, 0);
    state.view.seconds_per_pixel = 11.914;
    state.view.value_range = 40;
    state.view.value_offset = 0;
    const test::RecordingSurface before = drawing_of(state, host);
    const ViewState view = state.view;
    // The last instant drawn: the plot's right edge itself lies outside its clip.
    const Instant right_edge = view.window_start + 137 * 60;

    const std::string out = dir.file("ausschnitt.csv");
    host.file_choices = {out};
    shell.on_command(941);
    ASSERT_EQ(host.file_dialogs.size(), 1u);
    EXPECT_EQ(host.file_dialogs[0].title, "Daten exportieren");
    EXPECT_EQ(host.file_dialogs[0].default_extension, "csv");
    EXPECT_TRUE(host.file_dialogs[0].confirm_overwrite);
    EXPECT_TRUE(host.message_boxes.empty());
    // 06:00 up to 08:17, the rows drawn from the plot's left to its right edge.
    EXPECT_EQ(host.status(), "138 Zeilen exportiert");

    AppState again;
    again.settings = state.settings;
    test::FakeHost again_host;
    open_log(again, again_host, out, LogSeams{});
    ASSERT_NE(again.log.log_file, nullptr);
    EXPECT_EQ(again.log.channel_count, 2) << "only the visible channels";
    EXPECT_EQ(again.log.first_instant, view.window_start);
    EXPECT_EQ(again.log.last_instant, right_edge);
    again.view.window_start = view.window_start;
    again.view.seconds_per_pixel = view.seconds_per_pixel;
    again.view.value_range = view.value_range;
    again.view.value_offset = view.value_offset;
    const test::RecordingSurface after = drawing_of(again, again_host);

    const int first_x = 100, last_x = 789;
    for (const Colour colour : {Colour{0x0000FF}, Colour{0xFF0000}}) {
        const auto old_lines = lines_between(before, colour, first_x, last_x);
        EXPECT_GT(old_lines.size(), 100u);
        EXPECT_TRUE(same_lines(old_lines, lines_between(after, colour, first_x, last_x))) << colour;
    }
}

TEST_F(ExportCommands, DataExportRefusesTheOpenLogAndTellsOfAnEmptyView) {
    open(day_log());
    const std::string before = read_file(log);
    host.file_choices = {log};
    shell.on_command(941);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text, "Die Daten können nicht in die geöffnete Datei geschrieben werden.");
    EXPECT_EQ(read_file(log), before);

    // A gap in the recording fills the view: no rows to write.
    open("Datum;Zeit;A\n14.01.2026;00:00:00;1\n14.01.2026;12:00:00;2\n");
    state.view.window_start = local_instant(2026, 1, 14, 1, 0);
    state.view.seconds_per_pixel = 1;
    host.message_boxes.clear();
    host.file_choices = {dir.file("leer.csv")};
    shell.on_command(941);
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].text,
              "Im gezeigten Zeitraum liegen keine Zeilen; es wurde keine Datei geschrieben.");
    EXPECT_FALSE(std::filesystem::exists(dir.file("leer.csv")));
}

}  // namespace
}  // namespace kurvilo
