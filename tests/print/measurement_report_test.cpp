// The measurement report: the clicked instant, the row search with its row number (through the
// row index, equal to a read from the first line), the channel lines in their formats, and the
// report file beside the executable or in the temporary folder, handed to the desktop.
#include "shell/measurement_report.h"

#include "print_fixture.h"
#include "shell/view_navigation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace kurvilo::test {
namespace {

// The clicked instant is the one drawn under the point: x = 100, the plot's left edge in any
// client width, is window_start.
TEST(ReportInstant, PointerXFromThePlotsLeftEdgeTruncatedToWholeSeconds) {
    ViewState view;
    view.window_start = 1000000;
    struct Case {
        double seconds_per_pixel;
        int x;
        Instant instant;
    };
    const Case cases[] = {
        {60.0, 100, 1000000}, {60.0, 101, 1000060}, {60.0, 80, 998800},
        // Below a second a pixel the fraction is kept, cut to the microsecond.
        {0.5, 103, Instant(1000001) + Instant::from_microseconds(500000)},
        {0.5, 99, Instant(999999) + Instant::from_microseconds(500000)},
        {0.001, 103, Instant(1000000) + Instant::from_microseconds(3000)},
    };
    for (const int width : {800, 1234}) {
        for (const Case& c : cases) {
            view.seconds_per_pixel = c.seconds_per_pixel;
            EXPECT_EQ(instant_at_client_x(view, width, c.x), c.instant) << c.seconds_per_pixel << " at " << c.x;
        }
    }
}

// T1 visible in degC, T2 hidden, P1 with the default unit, Q with an empty unit. The rows hold
// a decimal comma, an invalid cell and a text, a blank line, a row with fewer cells, and a
// number after blanks with text behind it.
constexpr const char* fixture_log =
    "Datum;Zeit;T1#000000FF#1#degC;T2#0000FF00#0#bar;P1;Q#00FF0000#1#\n"
    "12.01.2026;10:00:00;21,5;1;987.25;7\n"
    "12.01.2026;10:01:00;1.#IND00;2;x;8\n"
    "\n"
    "12.01.2026;10:03:00;22.0;3\n"
    "12.01.2026;10:04:00;  -4.5e1abc;4;;9\n";

class MeasurementReport : public ::testing::Test {
protected:
    void SetUp() override { open_log_text(app, host, folder, fixture_log); }
    std::string report_at(int hour, int minute, int second = 0) {
        return measurement_report_text(app, local(2026, 1, 12, hour, minute, second));
    }
    ScratchDir folder;
    AppState app;
    FakeHost host;
};

TEST_F(MeasurementReport, LinesForEveryKindOfRow) {
    struct Case {
        const char* name;
        int minute;
        int second;
        std::string report;
    };
    const std::string rule = "============================\n";
    const Case cases[] = {
        {"exactly on the first row, its decimal comma read", 0, 0,
         "geklickt 12.01.2026 10:00:00\ngefunden 12.01.2026 10:00:00\nin Zeile Nr: 1\n" + rule +
             "T1 = 21.500000 degC\nP1 = 987.250000 Erl\nQ = 7.000000 \n"},
        {"between two rows the later; invalid and text cells", 0, 30,
         "geklickt 12.01.2026 10:00:30\ngefunden 12.01.2026 10:01:00\nin Zeile Nr: 2\n" + rule +
             "T1 = 1.000000 degC\nP1 = 1234.560000 Erl\nQ = 8.000000 \n"},
        {"the blank line counts; fewer cells end the list", 2, 0,
         "geklickt 12.01.2026 10:02:00\ngefunden 12.01.2026 10:03:00\nin Zeile Nr: 4\n" + rule +
             "T1 = 22.000000 degC\n"},
        {"blanks before a number, an empty cell", 4, 0,
         "geklickt 12.01.2026 10:04:00\ngefunden 12.01.2026 10:04:00\nin Zeile Nr: 5\n" + rule +
             "T1 = -45.000000 degC\nP1 = 1234.560000 Erl\nQ = 9.000000 \n"},
        {"after the last row", 4, 1,
         "geklickt 12.01.2026 10:04:01\nkeine Zeile zu oder nach diesem Zeitpunkt gefunden\n"},
        {"before the first row", -60, 0,
         "geklickt 12.01.2026 09:00:00\ngefunden 12.01.2026 10:00:00\nin Zeile Nr: 1\n" + rule +
             "T1 = 21.500000 degC\nP1 = 987.250000 Erl\nQ = 7.000000 \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(report_at(10, c.minute, c.second), c.report) << c.name;
}

// The report reads lines to the end of the log, a last line without line feed included.
TEST_F(MeasurementReport, LastLineWithoutLineFeedIsReported) {
    write_file(folder.file("log.csv"), std::string(fixture_log) + "12.01.2026;10:05:00;30");
    EXPECT_EQ(report_at(10, 5), "geklickt 12.01.2026 10:05:00\ngefunden 12.01.2026 10:05:00\nin Zeile Nr: 6\n" +
                                    std::string(28, '=') + "\nT1 = 30.000000 degC\n");
    EXPECT_EQ(report_at(10, 5, 1),
              "geklickt 12.01.2026 10:05:01\nkeine Zeile zu oder nach diesem Zeitpunkt gefunden\n");
}

TEST(MeasurementReportSeparator, CommaSeparatorSplitsAtCommasAndKeepsThem) {
    ScratchDir folder;
    AppState app;
    FakeHost host;
    app.settings.separator = ',';
    open_log_text(app, host, folder,
                  "Datum,Zeit,A,B\n12.01.2026,10:00:00,21.5,3\n12.01.2026,10:01:00,21,5\n");
    EXPECT_EQ(measurement_report_text(app, local(2026, 1, 12, 10, 1)),
              "geklickt 12.01.2026 10:01:00\ngefunden 12.01.2026 10:01:00\nin Zeile Nr: 2\n"
              "============================\nA = 21.000000 Erl\nB = 5.000000 Erl\n");
}

// A long log in several index blocks, with blank lines and one row far out of time order; the
// report must find what a read from the first line finds.
class LongLog : public ::testing::Test {
protected:
    void SetUp() override {
        std::string text = "Datum;Zeit;V\n";
        for (int i = 0; i < 12000; ++i) {
            if (i % 997 == 0) add_line(text, "", -1);
            // Row 5000 carries the instant of row 9000.
            const Instant instant = i == 5000 ? base + 60 * 9000 : base + 60 * i;
            add_line(text, row_text(instant, i), instant);
        }
        open_log_text(app, host, folder, text);
    }
    static std::string row_text(Instant instant, int value) {
        const LocalTime t = local_time_of(instant);
        char row[64];
        std::snprintf(row, sizeof row, "%d.%d.%d;%d:%d:%d;%d\n", t.day, t.month, t.year, t.hour, t.minute,
                      t.second, value);
        return row;
    }
    void add_line(std::string& text, const std::string& row, Instant instant) {
        text += row.empty() ? "\n" : row;
        instants.push_back(instant);
        rows.push_back(row);
    }
    // What a read from the first line finds: the first line at or after t and its number.
    std::string expected_report(Instant t) const {
        for (std::size_t i = 0; i < instants.size(); ++i) {
            if (instants[i] < t) continue;
            const LocalTime c = local_time_of(t);
            const LocalTime f = local_time_of(instants[i]);
            char head[160];
            std::snprintf(head, sizeof head,
                          "geklickt %02d.%02d.%04d %02d:%02d:%02d\ngefunden %02d.%02d.%04d %02d:%02d:%02d\n"
                          "in Zeile Nr: %zu\n",
                          c.day, c.month, c.year, c.hour, c.minute, c.second, f.day, f.month, f.year, f.hour,
                          f.minute, f.second, i + 1);
            const std::string value = rows[i].substr(rows[i].rfind(';') + 1, rows[i].size() - rows[i].rfind(';') - 2);
            return std::string(head) + "============================\nV = " + value + ".000000 Erl\n";
        }
        return "no row";
    }

    const Instant base = local(2026, 1, 1, 0, 0);
    std::vector<Instant> instants;  // per line after the header; -1 for blank lines
    std::vector<std::string> rows;
    ScratchDir folder;
    AppState app;
    FakeHost host;
};

TEST_F(LongLog, RowAndRowNumberEqualAReadFromTheFirstLine) {
    const Instant clicks[] = {
        base - 3600,           // before everything: the first row
        base + 60 * 3,         // in the first block
        base + 60 * 4500 + 1,  // between rows, after the rows that are indexed past
        base + 60 * 4999,      // just before the row out of order
        base + 60 * 7000,      // the row out of order comes first in the file
        base + 60 * 9000,      // on the instant of two rows: the earlier in the file
        base + 60 * 11999,     // the last row, in the last block
    };
    for (const Instant t : clicks) EXPECT_EQ(measurement_report_text(app, t), expected_report(t)) << t - base;
    // The row search did not disturb later searches: the same clicks in reverse give the same.
    for (auto it = std::rbegin(clicks); it != std::rend(clicks); ++it)
        EXPECT_EQ(measurement_report_text(app, *it), expected_report(*it)) << *it - base;
}

TEST_F(LongLog, GrownLogCountsItsNewRows) {
    EXPECT_EQ(measurement_report_text(app, base + 60 * 11000), expected_report(base + 60 * 11000));
    std::string more;
    for (int i = 12000; i < 16000; ++i) {
        if (i % 997 == 0) add_line(more, "", -1);
        add_line(more, row_text(base + 60 * i, i), base + 60 * i);
    }
    std::FILE* file = std::fopen(folder.file("log.csv").c_str(), "ab");
    std::fwrite(more.data(), 1, more.size(), file);
    std::fclose(file);
    for (const Instant t : {base + 60 * 15000, base + 60 * 11000, base + 60 * 13003})
        EXPECT_EQ(measurement_report_text(app, t), expected_report(t)) << t - base;
}

// The command: the file beside the executable or in the temporary folder, then the desktop.
class ReportFile : public ::testing::Test {
protected:
    void SetUp() override {
        open_log_text(app, host, logs, fixture_log);
        env.set("TEMP", temp.path());
        env.set("TMP", std::nullopt);
        env.set("XDG_CACHE_HOME", temp.file("cache"));
        env.set("LOCALAPPDATA", app_data.path());
        // x = 100 + 60 lies one minute after the window's start, on the second row.
        app.view.window_start = local(2026, 1, 12, 10, 0);
        app.view.seconds_per_pixel = 1.0;
    }
    static std::string report_for_second_row() {
        return "geklickt 12.01.2026 10:01:00\ngefunden 12.01.2026 10:01:00\nin Zeile Nr: 2\n"
               "============================\nT1 = 1.000000 degC\nP1 = 1234.560000 Erl\nQ = 8.000000 \n";
    }
    const int anchor_on_second_row = 160;
    ScratchDir logs;
    ScratchDir programs;
    ScratchDir temp;
    ScratchDir app_data;
    EnvGuard env;
    AppState app;
    FakeHost host;
};

// Never beside the program: run as root, that would write into a system folder.
TEST_F(ReportFile, InTheTemporaryFolderNamedAfterTheExecutableThenHandedToTheDesktop) {
    struct Case {
        std::string executable;
        std::string name;
    };
    std::filesystem::create_directories(programs.file("my.app"));
    const Case cases[] = {
        {programs.file("kurvilo.exe"), "kurvilo_tmp.txt"},
        {programs.file("kurvilo"), "kurvilo_tmp.txt"},          // no extension
        {programs.file("my.app/kurvilo"), "kurvilo_tmp.txt"},   // a dot in a folder
        {programs.file("a.b.c"), "a.b_tmp.txt"},
        {programs.file("gone/kurvilo"), "kurvilo_tmp.txt"},     // a folder that is not there
    };
    for (const Case& c : cases) {
        host.opened_documents.clear();
        const std::string report = report_place(temp.file("kurvilo/" + c.name), app_data);
        const std::string folder = report.substr(0, report.size() - c.name.size() - 1);
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        write_file(report, "an older, longer report that the new one replaces completely\n\n\n\n\n\n\n");
        write_measurement_report(app, host, anchor_on_second_row, c.executable);
        EXPECT_EQ(host.opened_documents, std::vector<std::string>{report}) << c.executable;
        EXPECT_EQ(read_file(report), text_mode(report_for_second_row())) << c.executable;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(programs.path()))
            EXPECT_FALSE(entry.is_regular_file()) << entry.path();
    }
}

TEST_F(ReportFile, NothingOpenedWhenNoFileCanBeCreated) {
    write_file(temp.file("kurvilo"), "a file where the folder would be");
    write_file(temp.file("cache"), "a file where the cache folder would be");
    write_file(app_data.file("kurvilo"), "a file where the app-data folder would be");
    write_measurement_report(app, host, anchor_on_second_row, programs.file("gone/kurvilo"));
    EXPECT_TRUE(host.opened_documents.empty());
}

TEST(ReportFileWithoutLog, NothingWrittenNothingOpened) {
    ScratchDir programs;
    AppState app;
    FakeHost host;
    write_measurement_report(app, host, 140, programs.file("kurvilo"));
    EXPECT_TRUE(host.opened_documents.empty());
    EXPECT_TRUE(std::filesystem::is_empty(programs.path()));
}

}  // namespace
}  // namespace kurvilo::test
