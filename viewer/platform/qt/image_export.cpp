// The image export: command line, the log opened by the shell exactly as the window opens
// the log of its command line (settings search, import filters, the same fit for the same
// client size), and the chart painted as the window paints it onto a white image, a PDF page
// or an SVG drawing of the client size.
#include "platform/qt/image_export.h"

#include "platform/console_host.h"
#include "platform/qt/painter_surface.h"
#include "shell/program_start.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace kurvilo {

namespace {

constexpr int max_side = 16384;

struct ExportRequest {
    std::string image_path;
    std::string log_path;
    int width = 800;
    int height = 600;
};

enum class ImageFormat { png, pdf, svg };

void print_usage() {
    std::fputs("Aufruf: kurvilo --export BILDDATEI [--size BREITExHOEHE] LOGDATEI\n"
               "  BILDDATEI endet auf .png, .pdf oder .svg; Standardgröße 800x600\n",
               stderr);
}

std::optional<std::pair<int, int>> parse_size(const char* text) {
    int width = 0;
    int height = 0;
    char rest = 0;
    if (std::sscanf(text, "%dx%d%c", &width, &height, &rest) != 2) return std::nullopt;
    if (width < 1 || height < 1 || width > max_side || height > max_side) return std::nullopt;
    return std::pair{width, height};
}

std::optional<ExportRequest> parse_request(int argc, char** argv) {
    ExportRequest request;
    bool have_image = false;
    bool have_log = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--export" && i + 1 < argc) {
            request.image_path = argv[++i];
            have_image = true;
        } else if (arg == "--size" && i + 1 < argc) {
            const auto size = parse_size(argv[++i]);
            if (!size) {
                std::fprintf(stderr, "kurvilo: ungültige Größe \"%s\" (erwartet z. B. 800x600, "
                                     "höchstens %dx%d)\n", argv[i], max_side, max_side);
                return std::nullopt;
            }
            std::tie(request.width, request.height) = *size;
        } else if (!have_log) {
            request.log_path = arg;
            have_log = true;
        } else {
            print_usage();
            return std::nullopt;
        }
    }
    if (!have_image || !have_log) {
        print_usage();
        return std::nullopt;
    }
    return request;
}

std::optional<ImageFormat> format_of(const std::string& path) {
    const QString suffix = QString::fromStdString(path).section('.', -1).toLower();
    if (suffix == "png") return ImageFormat::png;
    if (suffix == "pdf") return ImageFormat::pdf;
    if (suffix == "svg") return ImageFormat::svg;
    return std::nullopt;
}

// Paints the erased window background and the chart onto an active painter.
void paint_chart(QPainter& painter, Shell& shell, int width, int height) {
    painter.fillRect(QRect(0, 0, width, height), Qt::white);
    PainterSurface surface(painter, width, height);
    shell.on_paint(surface);
}

bool write_png(const ExportRequest& request, Shell& shell) {
    QImage image(request.width, request.height, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paint_chart(painter, shell, request.width, request.height);
    }
    return image.save(QString::fromStdString(request.image_path), "PNG");
}

bool write_pdf(const ExportRequest& request, Shell& shell) {
    QPdfWriter writer(QString::fromStdString(request.image_path));
    // One point per pixel: the page has the client's size and proportions.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(request.width, request.height), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator("Kurvilo");
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    paint_chart(painter, shell, request.width, request.height);
    return painter.end();
}

bool write_svg(const ExportRequest& request, Shell& shell) {
    QSvgGenerator generator;
    generator.setFileName(QString::fromStdString(request.image_path));
    generator.setSize(QSize(request.width, request.height));
    generator.setViewBox(QRect(0, 0, request.width, request.height));
    // 96 dots an inch: the drawing's pixels are a browser's CSS pixels.
    generator.setResolution(96);
    generator.setTitle("Kurvilo");
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    paint_chart(painter, shell, request.width, request.height);
    return painter.end();
}

bool write_image(ImageFormat format, const ExportRequest& request, Shell& shell) {
    switch (format) {
    case ImageFormat::png: return write_png(request, shell);
    case ImageFormat::pdf: return write_pdf(request, shell);
    case ImageFormat::svg: return write_svg(request, shell);
    }
    return false;
}

}  // namespace

bool is_export_command(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export") == 0) return true;
    return false;
}

int run_image_export(int argc, char** argv) {
    const std::optional<ExportRequest> request = parse_request(argc, argv);
    if (!request) return 2;
    const std::optional<ImageFormat> format = format_of(request->image_path);
    if (!format) {
        std::fprintf(stderr, "kurvilo: \"%s\": unbekanntes Bildformat (.png, .pdf oder .svg)\n",
                     request->image_path.c_str());
        return 2;
    }

    // No window is shown: the export needs no display, unless a platform was asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder and warns on every run without one (a shell without a
    // desktop session: cron, ssh, a build machine); a temporary one stands in for it.
    QTemporaryDir runtime_folder;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtime_folder.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_folder.path()));
    QGuiApplication application(argc, argv);
    // Qt takes the locale from the environment; the log's numbers use decimal points.
    std::setlocale(LC_NUMERIC, "C");

    // The start of the window with this log on its command line. Nothing is written back:
    // neither the settings file nor the filter list change through an export.
    StartupInput input;
    input.command_items = {QCoreApplication::applicationFilePath().toStdString(), request->log_path};
    input.full_command_line = input.command_items[0] + " " + request->log_path;
    input.working_directory = working_directory();
    ShellSeams seams = program_seams(input);
    seams.log.save_settings = nullptr;
    seams.save_filter_list = nullptr;
    AppState app;
    ConsoleHost host(request->width, request->height);
    Shell shell(app, host, std::move(seams));
    shell.start_up(input);
    shell.on_create();
    if (!app.log.log_file) {
        std::fprintf(stderr, "kurvilo: kein Bild geschrieben\n");
        return 1;
    }
    if (!write_image(*format, *request, shell)) {
        std::fprintf(stderr, "kurvilo: \"%s\" konnte nicht geschrieben werden\n",
                     request->image_path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kurvilo
