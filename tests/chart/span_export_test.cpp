// The export's span options as a user runs them: --from, --to and --last choose the rows that
// --export-data writes and the span the image shows across its plot, first and last row at the
// span's edges, rows out of order included; a bad span is refused with exit status 2.
#include "run_kurvilo.h"

#include "support/portable.h"

#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kurvilo::test {
namespace {

// Runs the kurvilo program on a generated two-day log and checks what it leaves behind: exit
// status, standard error, the exported rows and the pixels of the exported image. Each test first
// builds a TwoDays, which writes the log, then passes its path to run_kurvilo and reads the
// results back from the test's own temporary files. Expected rows are made by the same row() that
// wrote the log, so an exported row must match its source exactly.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives the row without a line end, so that it compares directly with what lines_of returns; the
// log writer adds the newline itself.
std::string row(int day, int hour, int minute, int marker, int value) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d.01.2026;%02d:%02d:00;%d;%d", day, hour, minute, marker, value);
    return text;
}

// Two days of rows every ten minutes from 12.01.2026 00:00. The marker channel is 100 at
// 12.01. 06:00 and 13.01. 06:00 and 0 elsewhere; the row of 12.01. 12:00 is written again out
// of order after 13.01. 00:00.
struct TwoDays {
    // The path below has its initializer run before this body, so it can be used here. It is built
    // from the name of the running test, so a TwoDays may only be made inside one.
    TwoDays() {
        std::string text = "Datum;Zeit;Marke#00FF0000;Wert#000000FF\n";
        for (int i = 0; i < 2 * 144; ++i) {
            // Row i stands i * 10 minutes after the start: i = 180 gives day 13, hour 30 % 24 = 6
            // and minute 0, so its marker is 100.
            const int day = 12 + i / 144, hour = i / 6 % 24, minute = i % 6 * 10;
            const int marker = (hour == 6 && minute == 0) ? 100 : 0;
            text += row(day, hour, minute, marker, i % 37) + "\n";
            // The value 99 marks the repeated row, since i % 37 never goes above 36. It follows i
            // = 144, which makes 289 rows in all.
            if (day == 13 && hour == 0 && minute == 0) text += row(12, 12, 0, 0, 99) + "\n";
        }
        write_text(log, text);
    }
    std::filesystem::path log = temp_log_path("two_days.csv");
};

TEST(SpanExport, FromAndToChooseTheRowsWithBothEdgesAndRowsOutOfOrder) {
    TwoDays two_days;
    const auto out = temp_log_path("rows.csv");
    const ExportRun run = run_kurvilo("--export-data " + quoted(out.string()) +
                                               " --from '12.01.2026 06:00:00' --to '13.01.2026 06:00' " +
                                               quoted(two_days.log.string()));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = lines_of(read_all(out));
    // The size must be right before the fixed positions below are read, so a wrong count ends the
    // test here.
    ASSERT_EQ(lines.size(), 1u + 145 + 1);  // header, 06:00 to 06:00 every ten minutes, the repeated row
    // rfind with position 0 compares only the beginning, as the export writes more into the header
    // than the log had there.
    EXPECT_EQ(lines[0].rfind("Datum;Zeit;Marke#00FF0000#1#", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], row(12, 6, 0, 100, 36));
    EXPECT_EQ(lines.back(), row(13, 6, 0, 100, (144 + 36) % 37));
    EXPECT_EQ(lines[1 + 109], row(12, 12, 0, 0, 99)) << "where it stands in the log, after 13.01. 00:00";
}

TEST(SpanExport, TheImageShowsTheSpanFromThePlotsLeftToItsRightEdge) {
    TwoDays two_days;
    const auto png = temp_log_path("span.png");
    const ExportRun run =
        run_kurvilo("--export " + quoted(png.string()) +
                            " --from '12.01.2026 06:00:00' --to '13.01.2026 06:00:00' " + quoted(two_days.log.string()));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    // The two marker rows are drawn in the plot's first and last pixel columns, x = 100 and
    // x = 100 + 690 - 1: the blue lines to and from them reach there and no further.
    const auto blue_in_column = [&](int x) {
        int count = 0;
        // The scan stops 170 rows above the bottom to stay clear of the legend, where the marker
        // channel's cell is filled with the same blue.
        for (int y = 20; y < image.height() - 170; ++y) count += image.pixel(x, y) == qRgb(0, 0, 255);
        return count;
    };
    // The log goes on beyond both edges, with rows at 05:50 before the span and 06:10 after it.
    // Their lines to the marker rows would show in columns 99 and 790 if they were not cut off.
    EXPECT_EQ(blue_in_column(99), 0);
    // A day across 690 columns is about 125 seconds each, so the marker falls from 100 to 0 within
    // about five columns and the steep line covers many pixels in each.
    EXPECT_GT(blue_in_column(100), 40);
    EXPECT_GT(blue_in_column(789), 40);
    EXPECT_EQ(blue_in_column(790), 0);
    // Between the two marker rows the channel stays at 0, so its line is flat and only a few
    // pixels thick.
    for (const int x : {120, 300, 445, 600, 770}) EXPECT_LT(blue_in_column(x), 5) << x;
}

TEST(SpanExport, WithoutASpanTheRowsOfTheWholeFileViewAreEveryRow) {
    TwoDays two_days;
    const auto out = temp_log_path("whole.csv");
    const auto png = temp_log_path("whole.png");
    // Both exports come from one run, so the rows written are those of the view that the image
    // shows.
    const ExportRun run = run_kurvilo("--export " + quoted(png.string()) + " --export-data " + quoted(out.string()) +
                                      " " + quoted(two_days.log.string()));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<std::string> lines = lines_of(read_all(out));
    ASSERT_EQ(lines.size(), 1u + 288 + 1);
    EXPECT_EQ(lines[1], row(12, 0, 0, 0, 0));
    EXPECT_EQ(lines.back(), row(13, 23, 50, 0, 287 % 37));
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(SpanExport, LastCountsBackFromTheLastRow) {
    TwoDays two_days;
    const auto out = temp_log_path("last.csv");
    const ExportRun run = run_kurvilo("--export-data " + quoted(out.string()) + " --last 3h " +
                                               quoted(two_days.log.string()));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::vector<std::string> lines = lines_of(read_all(out));
    // Three hours back from 23:50 is 20:50, and both ends count: 180 / 10 + 1 = 19 rows. The
    // repeated row of 12.01. lies outside and adds none.
    ASSERT_EQ(lines.size(), 1u + 19);
    // 20:50 on the second day is 20 * 6 + 5 = 125 rows after its midnight.
    EXPECT_EQ(lines[1], row(13, 20, 50, 0, (144 + 125) % 37));
    EXPECT_EQ(lines.back(), row(13, 23, 50, 0, (287) % 37));
}

TEST(SpanExport, BadSpansAreRefusedWithTheirReason) {
    TwoDays two_days;
    const std::string log = " " + quoted(two_days.log.string());
    const auto out = temp_log_path("bad.csv");
    const std::string data = "--export-data " + quoted(out.string());
    // A missing edge is filled in from the recording, and a date without a time means midnight.
    // With --from 01.02. alone the span also runs backwards, yet the message must name the
    // recording's bounds; only a reversed span inside the recording is called empty.
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {data + " --from '13.01.2026 06:00' --to '12.01.2026 06:00'" + log,
         "kurvilo: der Zeitraum von 13.01.2026 06:00:00 bis 12.01.2026 06:00:00 ist leer\n"},
        {data + " --from '01.02.2026'" + log,
         "kurvilo: der Zeitraum von 01.02.2026 00:00:00 bis 13.01.2026 23:50:00 liegt außerhalb der Aufzeichnung "
         "(12.01.2026 00:00:00 bis 13.01.2026 23:50:00)\n"},
        {data + " --to '01.01.2026'" + log,
         "kurvilo: der Zeitraum von 12.01.2026 00:00:00 bis 01.01.2026 00:00:00 liegt außerhalb der Aufzeichnung "
         "(12.01.2026 00:00:00 bis 13.01.2026 23:50:00)\n"},
        {data + " --from '01.01.2026' --to '02.01.2026'" + log,
         "kurvilo: der Zeitraum von 01.01.2026 00:00:00 bis 02.01.2026 00:00:00 liegt außerhalb der Aufzeichnung "
         "(12.01.2026 00:00:00 bis 13.01.2026 23:50:00)\n"},
        {data + " --last 1d --to '13.01.2026'" + log,
         "kurvilo: --last kann nicht mit --from oder --to zusammen angegeben werden\n"},
        {data + " --from '32.01.2026'" + log,
         "kurvilo: --from \"32.01.2026\": kein Datum der Form TT.MM.JJJJ hh:mm:ss (z. B. 13.01.2026 06:00:00)\n"},
        {data + " --last 24" + log, "kurvilo: --last \"24\": keine Dauer wie 30m, 24h oder 7d\n"},
    };
    for (const auto& c : cases) {
        const ExportRun run = run_kurvilo(c.arguments);
        EXPECT_EQ(run.exit_code, 2) << c.arguments;
        EXPECT_EQ(run.errors, c.message) << c.arguments;
        // The cases share one target that is not removed in between, so a file written by one case
        // makes the later ones fail as well.
        EXPECT_FALSE(std::filesystem::exists(out)) << c.arguments;
    }
}

TEST(SpanExport, TheLogItselfIsNeverTheTarget) {
    TwoDays two_days;
    const std::string before = read_all(two_days.log);
    const ExportRun run = run_kurvilo("--export-data " + quoted(two_days.log.string()) + " --last 1h " +
                                               quoted(two_days.log.string()));
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.errors.find("ist die Logdatei selbst"), std::string::npos) << run.errors;
    EXPECT_EQ(read_all(two_days.log), before);
}

#ifndef _WIN32
// Everything that came through the pipe at path while run ran: read alongside it, since an
// image is larger than the pipe holds.
std::string read_through_pipe(const std::string& path, const std::function<void()>& run) {
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // a reader before any writer
    EXPECT_GE(reader, 0);
    std::atomic<bool> ran{false};
    std::string got;
    std::thread drain([&] {
        char buffer[4096];
        for (;;) {
            const bool last_look = ran;
            const ssize_t n = ::read(reader, buffer, sizeof buffer);
            if (n > 0) {
                got.append(buffer, static_cast<std::size_t>(n));
            } else if (last_look) {
                break;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    run();
    ran = true;
    drain.join();
    ::close(reader);
    return got;
}

// Sent into a pipe as from a shell: the rows to /dev/stdout while standard output is a pipe,
// the image to a named pipe, the rows appended to a file through /dev/stdout. All arrive whole,
// and the export ends with status 0.
TEST(SpanExport, RowsAndImageGoIntoAPipe) {
    TwoDays two_days;
    const std::string pipe = temp_log_path("pipe.png").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExportRun run{};
    const std::string rows = read_through_pipe(pipe, [&] {
        run = run_kurvilo("--export-data /dev/stdout --from '13.01.2026 23:00' " + quoted(two_days.log.string()) +
                          " >" + quoted(pipe));
    });
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::vector<std::string> lines = lines_of(rows);
    ASSERT_EQ(lines.size(), 1u + 6);
    EXPECT_EQ(lines[0].rfind("Datum;Zeit;Marke#00FF0000#1#", 0), 0u) << lines[0];
    EXPECT_EQ(lines.back(), row(13, 23, 50, 0, 287 % 37));

    const std::string image = read_through_pipe(pipe, [&] {
        run = run_kurvilo("--export " + quoted(pipe) + " " + quoted(two_days.log.string()));
    });
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const QImage drawn = QImage::fromData(reinterpret_cast<const uchar*>(image.data()), static_cast<int>(image.size()), "PNG");
    EXPECT_EQ(drawn.size(), QSize(800, 600));
    std::filesystem::remove(pipe);

    // Standard output appended to a file: the export comes after what the file held.
    const auto all = temp_log_path("all.csv");
    write_text(all, "vorher\n");
    run = run_kurvilo("--export-data /dev/stdout --from '13.01.2026 23:00' " + quoted(two_days.log.string()) +
                      " >>" + quoted(all.string()));
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(read_all(all), "vorher\n" + rows);
}
#endif

}  // namespace
}  // namespace kurvilo::test
