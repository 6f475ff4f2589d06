// The image export: command line, the log opened as the window would open it, and the chart
// rendered onto a white image, a PDF page or an SVG drawing of the client size.
#include "platform/qt/image_export.h"

#include "chart/render_chart.h"
#include "logdata/log_open.h"
#include "platform/console_host.h"
#include "platform/qt/chart_image.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace kurvilo {

namespace {

constexpr int max_side = 16384;

struct ExportRequest {
    std::string image_path;
    std::string log_path;
    int width = 800;
    int height = 600;
};

// The window's frame inside its client area and the window's text unit.
constexpr int window_text_unit = 10;
Rect client_frame(int width, int height) { return {0, 20, width - 10, height}; }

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

}  // namespace

bool is_export_command(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--export") == 0) return true;
    return false;
}

int run_image_export(int argc, char** argv) {
    const std::optional<ExportRequest> request = parse_request(argc, argv);
    if (!request) return 2;
    const std::optional<ImageFormat> format = image_format_of(request->image_path);
    if (!format) {
        std::fprintf(stderr, "kurvilo: \"%s\": unbekanntes Bildformat (.png, .pdf oder .svg)\n",
                     request->image_path.c_str());
        return 2;
    }

    // No window is shown: the export needs no display, unless a platform was asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Qt takes the locale from the environment; the log's numbers use decimal points.
    std::setlocale(LC_NUMERIC, "C");

    AppState app;
    ConsoleHost host(request->width, request->height);
    open_log(app, host, request->log_path, LogSeams{});
    if (!app.log.log_file) {
        std::fprintf(stderr, "kurvilo: kein Bild geschrieben\n");
        return 1;
    }
    const auto draw = [&](Surface& surface) {
        render_chart(app, host, surface, client_frame(request->width, request->height), window_text_unit);
    };
    if (!write_chart_image(request->image_path, *format, request->width, request->height, Qt::white, draw)) {
        std::fprintf(stderr, "kurvilo: \"%s\" konnte nicht geschrieben werden\n",
                     request->image_path.c_str());
        return 1;
    }
    return 0;
}

}  // namespace kurvilo
