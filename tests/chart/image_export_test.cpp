// The headless export as a user runs it: the kurvilo program with --export and no display.
#include "run_kurvilo.h"
#include "support/csv_forms.h"
#include "support/process_ended.h"
#include "support/second_rows.h"
#include "support/second_user.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include <csignal>
#include <chrono>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kurvilo::test {
namespace {

constexpr const char* small_log = "Datum;Zeit;Außen#000000FF;Kessel#00FF0000\n"
                                  "20.10.2012;10:00:00;-5,5;60\n"
                                  "20.10.2012;11:00:00;-3,0;55\n"
                                  "20.10.2012;12:00:00;-4,5;62\n";

int count_pixels(const QImage& image, QRgb colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) ++count;
    return count;
}

TEST(ImageExport, WritesAPngOfTheClientSizeWithoutADisplay) {
    const auto log = temp_log_path("log.csv");
    write_text(log, small_log);
    const auto png = temp_log_path("chart.png");
    const ExportRun run =
        run_kurvilo("--export " + quoted(png.string()) + " --size 640x480 " + quoted(log.string()));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "") << "a normal run prints nothing, no warning of Qt's either";

    QImage image(QString::fromStdString(png.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(640, 480));
    image = image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 255, 255)) << "the window's white background";
    // Curves in red and blue, and both legend cells filled with the channels' colours.
    EXPECT_GT(count_pixels(image, qRgb(255, 0, 0)), 600);
    EXPECT_GT(count_pixels(image, qRgb(0, 0, 255)), 600);
}

TEST(ImageExport, WritesPdfAndSvgByTheirExtension) {
    const auto log = temp_log_path("log.csv");
    write_text(log, small_log);
    const auto pdf = temp_log_path("chart.PDF");
    const auto svg = temp_log_path("chart.svg");
    EXPECT_EQ(run_kurvilo("--export " + quoted(pdf.string()) + " " + quoted(log.string())).exit_code, 0);
    EXPECT_EQ(run_kurvilo("--export " + quoted(svg.string()) + " " + quoted(log.string())).exit_code, 0);
    EXPECT_EQ(read_all(pdf).substr(0, 5), "%PDF-");
    const std::string drawing = read_all(svg);
    EXPECT_NE(drawing.find("<svg"), std::string::npos);
    EXPECT_NE(drawing.find("Außen"), std::string::npos) << "legend text as text, in UTF-8";
}

TEST(ImageExport, FailsWithAClearMessage) {
    const auto missing = temp_log_path("missing.csv");
    const auto wrong = temp_log_path("wrong.csv");
    write_text(wrong, "Date;Time;A\nheute;10:00:00;1\n");
    const auto empty = temp_log_path("empty.csv");
    write_text(empty, "Datum;Zeit;A\n");
    const auto log = temp_log_path("log.csv");
    write_text(log, small_log);
    const auto png = temp_log_path("out.png");
    // A FIFO would block the open until a writer comes, /dev/zero never ends: both are refused.
    const auto fifo = temp_log_path("fifo.csv");
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto zero_link = temp_log_path("zero.csv");
    std::filesystem::remove(zero_link);
    std::filesystem::create_symlink("/dev/zero", zero_link);

    struct Case {
        std::string arguments;
        int exit_code;
        const char* message;
    };
    const Case cases[] = {
        {"--export " + quoted(png.string()) + " " + quoted(fifo.string()), 1, "Datei konnte nicht geöffnet werden"},
        {"--export " + quoted(png.string()) + " " + quoted(zero_link.string()), 1,
         "Datei konnte nicht geöffnet werden"},
        {"--export " + quoted(png.string()) + " " + quoted(missing.string()), 1,
         "Datei konnte nicht geöffnet werden"},
        {"--export " + quoted(png.string()) + " " + quoted(wrong.string()), 1,
         "Datei hat falsches Format: in Zeile 2, Spalte 1 („heute“)"},
        {"--export " + quoted(png.string()) + " " + quoted(empty.string()), 1,
         "Die Datei enthält nur die Kopfzeile und keine Datenzeilen!"},
        {"--export " + quoted(temp_log_path("out.gif").string()) + " " + quoted(log.string()), 2,
         "unbekanntes Bildformat"},
        {"--export " + quoted(png.string()) + " --size 0x600 " + quoted(log.string()), 2,
         "ungültige Größe"},
        {"--export " + quoted(png.string()), 2, "Aufruf: kurvilo --export"},
        {"--export " + quoted((temp_log_path("no-such-dir") / "out.png").string()) + " " +
             quoted(log.string()),
         3, "konnte nicht geschrieben werden"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(png);
        const ExportRun run = run_kurvilo(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n" << run.errors;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.arguments;
    }
}

// In a folder every user may write to, a second user links the name the export will write to
// the first user's file, or leaves a file of their own with mode 0666 under it. Neither is
// written, in any format, and the export says why with the exit status 3. Only a run as root
// can hand files to a second uid; the refusals themselves are also tested through the seam.
TEST(ImageExport, APlantedLinkOrAnotherUsersFileIsNotWritten) {
    if (!SecondUser::real()) GTEST_SKIP() << "needs root to hand a link to a second uid";
    const auto log = temp_log_path("log.csv");
    write_text(log, small_log);
    const auto own = temp_log_path("own.txt");
    const auto shared = temp_log_path("shared");
    std::filesystem::create_directories(shared);
    SecondUser::share(shared.string());
    for (const std::string option : {"--export", "--export-data"}) {
        for (const std::string name : {"l.png", "l.pdf", "l.svg"}) {
            if (option == "--export-data" && name != "l.png") continue;
            SCOPED_TRACE(option + " " + name);
            const auto planted = shared / name;
            write_text(own, "the user's own file");
            std::filesystem::create_symlink(own, planted);
            SecondUser other;
            ASSERT_TRUE(other.take(planted.string()));
            const ExportRun through_link = run_kurvilo(option + " " + quoted(planted.string()) + " " + quoted(log.string()));
            EXPECT_EQ(through_link.exit_code, 3);
            EXPECT_NE(through_link.errors.find("Verweis eines anderen Benutzers"), std::string::npos) << through_link.errors;
            EXPECT_EQ(read_all(own), "the user's own file");

            std::filesystem::remove(planted);
            write_text(planted, "the second user's file");
            ::chmod(planted.c_str(), 0666);
            ASSERT_TRUE(other.take(planted.string()));
            const ExportRun into_file = run_kurvilo(option + " " + quoted(planted.string()) + " " + quoted(log.string()));
            EXPECT_EQ(into_file.exit_code, 3);
            EXPECT_NE(into_file.errors.find("gehört einem anderen Benutzer"), std::string::npos) << into_file.errors;
            EXPECT_EQ(read_all(planted), "the second user's file");
            std::filesystem::remove(planted);
        }
    }
}

// A settings file as the viewer writes it: window rectangle, steps, scale, pair mode, test
// mode, font, unit, button steps, separator, the log it was saved for, the vertical view, the
// window's start and the expiry of temporary logs.
std::string settings_file(int separator, const std::string& saved_for, double seconds_per_pixel, float value_range,
                          float value_offset, long long window_start) {
    char text[2048];
    std::snprintf(text, sizeof text,
                  "0\n800\n0\n600\n3600\n86400\n%f\n0\n0\ncourier new\nErl\n50\n50\n%d\n%s\n%f\n%f\n%lld\n86400\n",
                  seconds_per_pixel, separator, saved_for.c_str(), static_cast<double>(value_range),
                  static_cast<double>(value_offset), window_start);
    return text;
}

constexpr QRgb red_pixel = qRgb(255, 0, 0);

QImage exported(const std::filesystem::path& png) {
    return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
}

int count_in(const QImage& image, const QRect& area, QRgb colour) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour) ++count;
    return count;
}

// The kept index holds instants made in the zone it was built in. An export in another zone
// passes it over and draws what an export from an empty cache draws; one in the same zone takes it.
TEST(ImageExport, AKeptIndexOfAnotherTimeZoneIsPassedOver) {
    const auto log = temp_log_path("zones.csv");
    std::string text = "Datum;Zeit;A#000000FF;B#00FF0000\n";
    for (int i = 0; i < 100000; ++i) {  // 27.10.2012 to 29.10.2012, across the change to winter time
        char row[96];
        const int s = i * 2;
        std::snprintf(row, sizeof row, "%02d.10.2012;%02d:%02d:%02d;%.3f;%d\n", 27 + s / 86400, s / 3600 % 24,
                      s / 60 % 60, s % 60, 20 + 10 * std::sin(i / 900.0), i % 50);
        text += row;
    }
    write_text(log, text);
    const auto cache = temp_log_path("cache");
    const std::string kept_cache = "XDG_CACHE_HOME=" + quoted(cache.string());
    const struct {
        const char* written;
        const char* read;
    } switches[] = {{"UTC", "Europe/Berlin"}, {"Europe/Berlin", "America/New_York"}, {"Europe/Berlin", "Europe/Berlin"}};
    for (const auto& zones : switches) {
        SCOPED_TRACE(std::string(zones.written) + " -> " + zones.read);
        std::filesystem::remove_all(cache);
        const auto png = temp_log_path("kept.png");
        const auto fresh_png = temp_log_path("fresh.png");
        const std::string args = " --size 1200x600 " + quoted(log.string());
        ASSERT_EQ(run_kurvilo("--export " + quoted(png.string()) + args, process_temp_folder(),
                              kept_cache + " TZ=" + zones.written).exit_code, 0);
        ASSERT_FALSE(std::filesystem::is_empty(cache / "kurvilo")) << "an index was kept";
        ASSERT_EQ(run_kurvilo("--export " + quoted(png.string()) + args, process_temp_folder(),
                              kept_cache + " TZ=" + zones.read).exit_code, 0);
        ASSERT_EQ(run_kurvilo("--export " + quoted(fresh_png.string()) + args, process_temp_folder(),
                              "XDG_CACHE_HOME=" + quoted(temp_log_path("empty-cache").string()) + " TZ=" + zones.read)
                      .exit_code, 0);
        EXPECT_EQ(exported(png), exported(fresh_png));
    }
}

// A log edited in its middle and grown since its index was kept: the export checks the kept
// bytes before it draws its one picture, and draws what an export from an empty cache draws.
TEST(ImageExport, AnEditInTheMiddleOfAGrownLogIsSeenBeforeThePicture) {
    const auto log = temp_log_path("grown.csv");
    const std::string text = second_rows_header + second_rows(0, 100000);
    write_text(log, text);
    const auto cache = temp_log_path("grown-cache");
    const std::string kept_cache = "XDG_CACHE_HOME=" + quoted(cache.string());
    const auto png = temp_log_path("grown.png");
    const auto fresh_png = temp_log_path("grown-fresh.png");
    const std::string args = " --size 1200x600 " + quoted(log.string());
    ASSERT_EQ(run_kurvilo("--export " + quoted(png.string()) + args, process_temp_folder(), kept_cache).exit_code, 0);
    ASSERT_FALSE(std::filesystem::is_empty(cache / "kurvilo")) << "an index was kept";
    write_text(log, with_middle_row_edited(text) + second_rows(100000, 100));
    ASSERT_EQ(run_kurvilo("--export " + quoted(png.string()) + args, process_temp_folder(), kept_cache).exit_code, 0);
    ASSERT_EQ(run_kurvilo("--export " + quoted(fresh_png.string()) + args, process_temp_folder(),
                          "XDG_CACHE_HOME=" + quoted(temp_log_path("grown-empty-cache").string())).exit_code, 0);
    EXPECT_EQ(exported(png), exported(fresh_png));
}

// A span that begins in the hour the clock skips keeps the rows from the first instant after it.
TEST(ImageExport, ASpanFromTheSkippedHourKeepsTheRowsAfterIt) {
    const auto log = temp_log_path("spring.csv");
    std::string text = "Datum;Zeit;A\n";
    for (int minute = 60; minute < 5 * 60; ++minute) {
        if (minute / 60 == 2) continue;  // 02:00 to 02:59 do not exist that night
        char row[64];
        std::snprintf(row, sizeof row, "29.03.2026;%02d:%02d:00;%d\n", minute / 60, minute % 60, minute);
        text += row;
    }
    write_text(log, text);
    const auto rows = temp_log_path("rows.csv");
    const ExportRun run = run_kurvilo("--export-data " + quoted(rows.string()) + " --from '29.03.2026 02:30' --to "
                                      "'29.03.2026 03:10' " + quoted(log.string()), process_temp_folder(),
                                      "TZ=Europe/Berlin");
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const std::string written = read_all(rows);
    const std::string body = written.substr(written.find('\n') + 1);
    EXPECT_EQ(body.substr(0, body.find('\n')), "29.03.2026;03:00:00;180");
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 11);
}

// A comma-separated log opens with separator 44, which the "kurvilo.ini" of its folder sets,
// and without it too, its header telling the separator: the same chart either way. A bare name
// is found from the working directory, as the window finds it.
TEST(ImageExport, ACommaLogOpensWithTheSeparatorOfItsFoldersSettingsOrOfItsHeader) {
    const std::filesystem::path folder = temp_log_path("komma");
    const std::filesystem::path bare = temp_log_path("ohne");
    for (const auto& f : {folder, bare}) {
        std::filesystem::create_directories(f);
        write_text(f / "messung.csv", "Datum,Zeit,A#000000FF\n20.10.2012,10:00:00,1.5\n"
                                      "20.10.2012,11:00:00,2.5\n20.10.2012,12:00:00,1.0\n");
    }
    write_text(folder / "kurvilo.ini", settings_file(44, "", 60, 60, 0, 0));

    const ExportRun run = run_kurvilo("--export chart.png --size 800x560 messung.csv", folder);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_GT(count_in(exported(folder / "chart.png"), QRect(100, 20, 690, 371), red_pixel), 600);

    const ExportRun told = run_kurvilo("--export chart.png --size 800x560 messung.csv", bare);
    ASSERT_EQ(told.exit_code, 0) << told.errors;
    EXPECT_EQ(told.errors, "");
    EXPECT_EQ(exported(bare / "chart.png"), exported(folder / "chart.png"));
}

// The rows of an exported log with each value cell as the number it holds ("gap" for none).
std::vector<std::string> rows_of(const std::filesystem::path& log) {
    std::vector<std::string> rows;
    std::istringstream lines(test::read_all(log));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::string row;
        std::size_t start = 0;
        for (int i = 0; start <= line.size(); ++i) {
            const std::size_t end = std::min(line.find(';', start), line.size());
            std::string cell = line.substr(start, end - start);
            start = end + 1;
            if (i >= 2) {
                std::replace(cell.begin(), cell.end(), ',', '.');
                char* number_end = nullptr;
                const double value = std::strtod(cell.c_str(), &number_end);
                cell = number_end == cell.c_str() ? "gap" : std::to_string(value);
            }
            row += cell + "|";
        }
        rows.push_back(row);
    }
    return rows;
}

// Each CSV form of another program exports the chart of the equivalent log of our own form,
// pixel for pixel; so does "--export-data" give the same rows.
TEST(ImageExport, EachCsvFormGivesTheChartOfItsEquivalentLog) {
    const std::filesystem::path own_png = temp_log_path("own.png");
    const std::filesystem::path form_png = temp_log_path("form.png");
    const std::filesystem::path own_log = temp_log_path("own.csv");
    const std::filesystem::path form_log = temp_log_path("form.csv");
    const std::filesystem::path own_rows = temp_log_path("own_rows.csv");
    const std::filesystem::path form_rows = temp_log_path("form_rows.csv");
    for (const test::CsvForm& form : test::csv_forms()) {
        SCOPED_TRACE(form.name);
        write_text(own_log, form.native);
        write_text(form_log, form.file);
        const ExportRun own = run_kurvilo("--export " + quoted(own_png.string()) + " --export-data " +
                                          quoted(own_rows.string()) + " --size 640x400 " + quoted(own_log.string()));
        ASSERT_EQ(own.exit_code, 0) << own.errors;
        const ExportRun other = run_kurvilo("--export " + quoted(form_png.string()) + " --export-data " +
                                            quoted(form_rows.string()) + " --size 640x400 " +
                                            quoted(form_log.string()));
        ASSERT_EQ(other.exit_code, 0) << other.errors;
        EXPECT_EQ(other.errors, "");
        EXPECT_TRUE(exported(form_png) == exported(own_png));
        EXPECT_EQ(rows_of(own_rows).size(), 3u);
        EXPECT_EQ(rows_of(form_rows), rows_of(own_rows));
    }
}

// A log with a settings file of its own, saved for this very log, keeps its saved view: value
// 10 on a full scale of 20 lies halfway up the plot (y = 390 - 185), where the whole-file fit
// (a full scale of 1 from 9) would draw it at the plot's top.
TEST(ImageExport, ALogWithItsOwnSettingsFileShowsItsSavedView) {
    const std::filesystem::path log = temp_log_path("eigen.csv");
    const std::filesystem::path png = temp_log_path("eigen.png");
    write_text(log, "Datum;Zeit;A#000000FF\n20.10.2012;00:00:00;10\n21.10.2012;00:00:00;10\n"
                    "22.10.2012;00:00:00;10\n");
    write_text(temp_log_path("eigen.ini"), settings_file(59, log.string(), 60, 20, 0, 0));
    const ExportRun run = run_kurvilo("--export " + quoted(png.string()) + " --size 800x560 " + quoted(log.string()));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const QImage image = exported(png);
    EXPECT_GT(count_in(image, QRect(100, 205, 690, 1), red_pixel), 600);
    EXPECT_EQ(count_in(image, QRect(100, 20, 690, 10), red_pixel), 0);
}

// A raw file goes through the import filter of the per-user filter list; its log is converted
// once, and a second export of the unchanged raw file uses it again.
TEST(ImageExport, ARawFileIsConvertedOnceThroughItsImportFilter) {
    const std::filesystem::path folder = temp_log_path("roh");
    std::filesystem::create_directories(folder);
    const std::filesystem::path raw = folder / "anlage.roh";
    write_text(raw, "Datum;Zeit;A#000000FF\n20.10.2012;10:00:00;1\n20.10.2012;11:00:00;3\n20.10.2012;12:00:00;2\n");
    write_text(folder / "anlage.txt", "a configuration the converter is handed\n");
    // The converter copies the raw file and gives its log the raw file's time, as rohwand does.
    const std::filesystem::path converter = folder / "wandle";
    write_text(converter, "#!/bin/sh\necho run >> " + quoted((folder / "runs").string()) +
                              "\ncp \"$1\" \"$3\" && touch -r \"$1\" \"$3\"\n");
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    const std::filesystem::path filter_list = profile_folder() / "config" / "kurvilo" / "kurvilo.flf";
    write_text(filter_list, "roh;Rohdaten;" + converter.string() + ";" + (folder / "anlage.txt").string() + "\n");

    for (const char* name : {"first.png", "second.png"}) {
        const ExportRun run = run_kurvilo("--export " + quoted((folder / name).string()) + " " + quoted(raw.string()));
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_GT(count_in(exported(folder / name), QRect(100, 20, 690, 450), red_pixel), 300) << name;
    }
    std::filesystem::remove(filter_list);
    EXPECT_EQ(read_all(folder / "runs"), "run\n") << "converted once";
}

// An import filter for ".roh" whose converter starts a child that sleeps ten minutes, notes its
// pid, and waits for it: it prints nothing and writes no target.
struct SleepingConverter {
    explicit SleepingConverter(const std::string& name) : folder(temp_log_path(name)) {
        std::filesystem::create_directories(folder);
        write_text(raw, "rohe Messwerte\n");
        const std::filesystem::path converter = folder / "wandle";
        const std::string noted = quoted(child_file.string());
        write_text(converter, "#!/bin/sh\nsleep 600 &\necho $! > " + noted + ".new && mv " + noted + ".new " + noted +
                                  "\nwait\n");
        std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
        write_text(filter_list, "roh;Rohdaten;" + converter.string() + ";" + raw.string() + "\n");
    }
    ~SleepingConverter() { std::filesystem::remove(filter_list); }

    // The child has ended, or does within a second (its group was signalled).
    bool child_ends() const {
        const long child = std::stol(read_all(child_file));
        for (int i = 0; i < 100 && !process_has_ended(child); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return process_has_ended(child);
    }

    std::filesystem::path folder;
    std::filesystem::path raw = folder / "anlage.roh";
    std::filesystem::path child_file = folder / "child";
    std::filesystem::path filter_list = profile_folder() / "config" / "kurvilo" / "kurvilo.flf";
};

// A raw file whose converter neither prints nor writes: the export ends it after the seconds
// that KURVILO_CONVERTER_QUIET_S gives (a minute without it), says why, draws nothing and ends
// as for a log that cannot be opened. Its children in the group end with it.
TEST(ImageExport, AConverterThatHangsSilentlyIsEndedAndTheExportFails) {
    const SleepingConverter converter("still");
    const auto png = converter.folder / "still.png";
    const ExportRun run = run_kurvilo("--export " + quoted(png.string()) + " " + quoted(converter.raw.string()),
                                      process_temp_folder(), "KURVILO_CONVERTER_QUIET_S=1");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.errors.find("Der Konverter hat 1 s lang nichts ausgegeben und seine Zieldatei nicht "
                              "vergrößert; er wurde beendet."), std::string::npos) << run.errors;
    EXPECT_FALSE(std::filesystem::exists(png));
    EXPECT_TRUE(converter.child_ends()) << "the converter's child ended too";
}

// Ctrl+C while the export waits for a converter: the converter's group ends, then the viewer
// ends by the interrupt.
TEST(ImageExport, CtrlCDuringAConversionEndsTheConvertersGroup) {
    const SleepingConverter converter("unterbrochen");
    const std::filesystem::path profile = profile_folder();
    const std::string command = "exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=" +
                                quoted(profile.string()) + " XDG_CONFIG_HOME=" + quoted((profile / "config").string()) +
                                " XDG_CACHE_HOME=" + quoted((profile / "cache").string()) + " " +
                                quoted(KURVILO_BINARY) + " --export " + quoted((converter.folder / "x.png").string()) + " " +
                                quoted(converter.raw.string()) + " 2>/dev/null";
    const pid_t viewer = ::fork();
    ASSERT_GE(viewer, 0);
    if (viewer == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The converter is running once its child's pid is written.
    for (int i = 0; i < 1000 && !std::filesystem::exists(converter.child_file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(converter.child_file));
    ::kill(viewer, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(viewer, &status, 0), viewer);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_TRUE(converter.child_ends()) << "the converter's child ended before the viewer";
}

// Settings files and the filter list that are a FIFO (which would block the open until a
// writer comes) or /dev/zero (which never ends) are passed over; the log is drawn as without
// them.
TEST(ImageExport, NoFifoNorDeviceAsSettingsOrFilterListHoldsItUp) {
    const std::filesystem::path log = temp_log_path("log.csv");
    write_text(log, small_log);
    const std::filesystem::path user = profile_folder() / "config" / "kurvilo";
    const std::filesystem::path own_settings = temp_log_path("log.ini");
    ASSERT_EQ(::mkfifo(own_settings.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((user / "kurvilo.flf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", user / "kurvilo.ini");
    const std::filesystem::path png = temp_log_path("out.png");
    const ExportRun run = run_kurvilo("--export " + quoted(png.string()) + " " + quoted(log.string()));
    for (const auto& path : {own_settings, user / "kurvilo.flf", user / "kurvilo.ini"}) std::filesystem::remove(path);
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(std::filesystem::exists(png));
}

// The newest rows are what users look for: a spike in the very last row of 100 days raises the
// scale and is drawn, on the plot's last pixel column.
TEST(ImageExport, ASpikeInTheLastRowIsDrawn) {
    std::string text = "Datum;Zeit;A#000000FF\n";
    for (int day = 0; day < 100; ++day) {
        char row[64];
        for (int hour = 0; hour < 24; ++hour) {
            std::snprintf(row, sizeof row, "%02d.%02d.2025;%02d:00:00;%d\n", 1 + day % 28, 1 + day / 28, hour,
                          day == 99 && hour == 23 ? 50 : 10);
            text += row;
        }
    }
    const auto log = temp_log_path("spitze.csv");
    const auto png = temp_log_path("spitze.png");
    write_text(log, text);
    ASSERT_EQ(run_kurvilo("--export " + quoted(png.string()) + " --size 800x560 " + quoted(log.string())).exit_code, 0);
    // Full scale 50 from 5: the spike's 50 lies at y = 390 - 333 = 57.
    const QImage image = exported(png);
    EXPECT_GT(count_in(image, QRect(785, 55, 5, 5), red_pixel), 0);
    EXPECT_EQ(count_in(image, QRect(100, 20, 680, 300), red_pixel), 0) << "only the last row is high";
}

// A heat meter from 1,500,000 Wh: the whole-file fit puts its curve inside the plot, not far
// above it.
TEST(ImageExport, ACounterIsDrawnInsideThePlot) {
    std::string text = "Datum;Zeit;W#000000FF#1#Wh\n";
    char row[64];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(row, sizeof row, "%02d.01.2026;%02d:%02d:00;%d\n", 12 + i / 144, i / 6 % 24, i % 6 * 10, 1'500'000 + i);
        text += row;
    }
    const auto log = temp_log_path("zaehler.csv");
    const auto png = temp_log_path("zaehler.png");
    write_text(log, text);
    ASSERT_EQ(run_kurvilo("--export " + quoted(png.string()) + " --size 800x600 " + quoted(log.string())).exit_code, 0);
    const QImage image = exported(png);
    EXPECT_GT(count_in(image, QRect(100, 20, 690, 411), red_pixel), 300);
    // The curve rises from the plot's bottom quarter into its top quarter.
    EXPECT_GT(count_in(image, QRect(100, 330, 100, 101), red_pixel), 0);
    EXPECT_GT(count_in(image, QRect(690, 20, 100, 110), red_pixel), 0);
}

// Three units with the axes per unit on in the log's own settings file: each curve is drawn in
// its strip (three strips of 123 px, 20 px apart, in the 410 px plot).
TEST(ImageExport, TheAxesPerUnitGiveEachUnitItsStrip) {
    std::string text = "Datum;Zeit;T#000000FF#1#degC;P#0000FF00#1#hPa;Pumpe#00FF0000#1#\n";
    char row[96];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(row, sizeof row, "%02d.01.2026;%02d:%02d:00;%.2f;%.1f;%d\n", 12 + i / 144, i / 6 % 24, i % 6 * 10,
                      50 + 30 * std::sin(i / 40.0), 1013 + 4 * std::sin(i / 90.0), (i / 20) % 2);
        text += row;
    }
    const auto folder = temp_log_path("streifen");
    std::filesystem::create_directories(folder);
    write_text(folder / "drei.csv", text);
    write_text(folder / "drei.ini", settings_file(59, "", 360, 60, 0, 0) + "0\n1\n0\n");
    const ExportRun run = run_kurvilo("--export chart.png --size 800x600 drei.csv", folder);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    const QImage image = exported(folder / "chart.png");
    const QRect strips[] = {QRect(100, 20, 690, 124), QRect(100, 163, 690, 124), QRect(100, 306, 690, 125)};
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    for (int c = 0; c < 3; ++c) {
        for (int s = 0; s < 3; ++s) {
            const int pixels = count_in(image, strips[s], colours[c]);
            if (s == c) EXPECT_GT(pixels, 300) << c;
            else EXPECT_EQ(pixels, 0) << c << " in strip " << s;
        }
    }
}

}  // namespace
}  // namespace kurvilo::test
