// The image export: command line, the log opened by the shell exactly as the window opens
// the log of its command line (settings search, import filters, the same fit for the same
// client size), the chart painted as the window paints it onto a white image, a PDF page or
// an SVG drawing of the client size, and the rows of the span shown written as a log.
#include "platform/qt/image_export.h"

#include "chart/shown_span.h"
#include "chart/window_plot.h"
#include "logdata/log_export.h"
#include "platform/console_host.h"
#include "platform/qt/chart_image.h"
#include "shell/export_request.h"
#include "shell/program_start.h"
#include "shell/shell.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kurvilo {

namespace {

// Prints why the command line is wrong; the exit status is 2.
int refuse(const ExportUsageError& error) {
    if (!error.message.empty()) std::fprintf(stderr, "kurvilo: %s\n", error.message.c_str());
    if (error.show_usage) std::fputs(export_usage_text().c_str(), stderr);
    return 2;
}

// Says why a file was not written (refused, or not writable); the exit status is 3.
int not_written(const std::string& path, WriteResult result) {
    std::fprintf(stderr, "kurvilo: %s\n", write_refusal_text(path, result).c_str());
    return 3;
}

// The rows of the span (or, without span options, of the view the image shows) as a log.
int write_rows_file(const ExportRequest& request, AppState& app, const std::optional<TimeSpan>& chosen) {
    const char* path = request.data_path.c_str();
    if (is_open_log(app.log, request.data_path)) {
        std::fprintf(stderr, "kurvilo: \"%s\" ist die Logdatei selbst; die Zeilen werden nicht hineingeschrieben\n",
                     path);
        return 2;
    }
    const std::optional<TimeSpan> span =
        chosen ? chosen : shown_time_span(app.view, app.log, window_frame(request.width, request.height), window_text_unit);
    const RowExportResult result =
        span ? export_rows(app, request.data_path, span->from, span->to) : RowExportResult{};
    switch (result.outcome) {
    case RowExportOutcome::written: return 0;
    case RowExportOutcome::no_rows:
        std::fprintf(stderr, "kurvilo: im Zeitraum liegen keine Zeilen; \"%s\" wurde nicht geschrieben\n", path);
        return 1;
    case RowExportOutcome::not_written: break;
    }
    return not_written(request.data_path, result.write);
}

}  // namespace

int run_image_export(const std::vector<std::string>& words, int argc, char** argv) {
    const auto parsed = parse_export_request(words);
    if (const auto* error = std::get_if<ExportUsageError>(&parsed)) return refuse(*error);
    const ExportRequest* request = &std::get<ExportRequest>(parsed);
    std::optional<ImageFormat> format;
    if (!request->image_path.empty()) {
        format = image_format_of(request->image_path);
        if (!format) {
            std::fprintf(stderr, "kurvilo: \"%s\": unbekanntes Bildformat (%s)\n", request->image_path.c_str(),
                         image_extensions_text);
            return 2;
        }
    }

    // No window is shown: the export needs no display, unless a platform was asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
    // The offscreen platform reads its fonts from files, on Windows from Qt's own folder by
    // default: the system's Fonts folder holds the faces the chart asks for.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR") && qEnvironmentVariableIsSet("WINDIR"))
        qputenv("QT_QPA_FONTDIR", QFile::encodeName(qEnvironmentVariable("WINDIR") + QStringLiteral("\\Fonts")));
#endif
    // Qt wants a private runtime folder and warns on every run without one (a shell without a
    // desktop session: cron, ssh, a build machine); a temporary one stands in for it.
    // Made only when missing: an export that is ended by a signal leaves it behind.
    std::optional<QTemporaryDir> runtime_folder;
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        runtime_folder.emplace();
        if (runtime_folder->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_folder->path()));
    }
    QGuiApplication application(argc, argv);
    // Qt takes the locale from the environment; the log's numbers use decimal points.
    std::setlocale(LC_NUMERIC, "C");

    // The start of the window with this log on its command line. Nothing is written back:
    // neither the settings file, the filter list nor the recent logs change through an export.
    StartupInput input;
    input.command_items = {QCoreApplication::applicationFilePath().toStdString(), request->log_path};
    input.full_command_line = input.command_items[0] + " " + request->log_path;
    input.working_directory = working_directory();
    ShellSeams seams = program_seams(input);
    seams.log.save_settings = nullptr;
    seams.save_filter_list = nullptr;
    seams.recent_logs_file.clear();
    AppState app;
    ConsoleHost host(request->width, request->height);
    Shell shell(app, host, std::move(seams));
    shell.start_up(input);
    shell.on_create();
    // One picture, written to a file: it is drawn only from checked bytes. Checking first costs
    // what checking after a first picture would, and leaves no stale picture to draw over.
    shell.check_kept_bytes_now();
    if (!app.log.log_file) {
        std::fprintf(stderr, "kurvilo: %s\n", format ? "kein Bild geschrieben" : "keine Zeilen geschrieben");
        return 1;
    }
    // A span of the command line replaces the saved or whole-file view.
    std::optional<TimeSpan> span;
    if (request->span.any()) {
        const SpanChoice choice = choose_span(request->span, app.log);
        if (!choice.span) return refuse({choice.error});
        span = choice.span;
        show_span(app.view, *span, window_plot(request->width).width);
    }
    const auto draw = [&](Surface& surface) { shell.on_paint(surface); };
    if (format) {
        const WriteResult written =
            write_chart_image(request->image_path, *format, request->width, request->height, Qt::white, draw);
        if (!written) return not_written(request->image_path, written);
    }
    return request->data_path.empty() ? 0 : write_rows_file(*request, app, span);
}

}  // namespace kurvilo
