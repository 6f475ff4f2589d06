// The headless export as a user runs it: the kurvilo program with --export and no display.
#include "log_fixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kurvilo::test {
namespace {

struct ExportRun {
    int exit_code;
    std::string errors;
};

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs kurvilo with the arguments in an environment without any display.
ExportRun run_kurvilo(const std::string& arguments) {
    const std::filesystem::path errors = temp_log_path("stderr.txt");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                quoted(KURVILO_BINARY) + " " + arguments + " 2>" +
                                quoted(errors.string());
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    write_text(wrong, "Date;Time;A\n20.10.2012;10:00:00;1\n");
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
         "Datei hat falsches Format (Spalte 1 ungleich Datum)!"},
        {"--export " + quoted(png.string()) + " " + quoted(empty.string()), 1,
         "In der Datei sind keine Daten enthalten!"},
        {"--export " + quoted(temp_log_path("out.gif").string()) + " " + quoted(log.string()), 2,
         "unbekanntes Bildformat"},
        {"--export " + quoted(png.string()) + " --size 0x600 " + quoted(log.string()), 2,
         "ungültige Größe"},
        {"--export " + quoted(png.string()), 2, "Aufruf: kurvilo --export"},
        {"--export " + quoted((temp_log_path("no-such-dir") / "out.png").string()) + " " +
             quoted(log.string()),
         1, "konnte nicht geschrieben werden"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(png);
        const ExportRun run = run_kurvilo(c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << c.arguments << "\n" << run.errors;
        EXPECT_FALSE(std::filesystem::exists(png)) << c.arguments;
    }
}

}  // namespace
}  // namespace kurvilo::test
