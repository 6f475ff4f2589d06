// The two export commands: each asks for a file with a save dialog that asks before replacing
// one, and tells the user when nothing could be written.
#include "shell/export_commands.h"

#include "chart/shown_span.h"
#include "logdata/log_export.h"

#include <optional>
#include <string>

namespace kurvilo {

namespace {

constexpr const char* error_title = "Fehler";
constexpr const char* no_log_text = "Es ist keine Datei geladen.";
constexpr const char* not_written_text = "Datei konnte nicht geschrieben werden";
constexpr const char* no_rows_text = "Im gezeigten Zeitraum liegen keine Zeilen; es wurde keine Datei geschrieben.";

// PNG stands first to match the "png" default extension that export_view_image passes along; SVG
// is offered only in builds or setups where svg_export_available holds.
std::vector<FileType> image_file_types() {
    std::vector<FileType> types = {{"PNG-Bilder", "*.png"}, {"PDF-Dokumente", "*.pdf"}};
    if (svg_export_available) types.push_back({"SVG-Grafiken", "*.svg"});
    return types;
}
const std::vector<FileType> data_file_types = {
    {"CSV-Dateien", "*.csv"}, {"Textdateien", "*.txt"}, {"alle Dateien", "*.*"}};

// The box's text as ever, and for a refused write why (another user's link or file in the way).
std::string not_written_message(const std::string& path, WriteResult result) {
    if (result.outcome == WriteOutcome::failed) return not_written_text;
    return std::string(not_written_text) + "\n" + write_refusal_text(path, result);
}

// Fills one save request for both exports. A cancelled dialog and an empty path both come back as
// nullopt, so callers need a single test before they go on.
std::optional<std::string> chosen_export_file(Host& host, std::string title, std::vector<FileType> types,
                                              std::string extension) {
    FileDialogRequest request;
    request.kind = FileDialogKind::save;
    request.title = std::move(title);
    request.types = std::move(types);
    request.default_extension = std::move(extension);
    request.confirm_overwrite = true;
    request.extension_from_type = true;
    std::optional<std::string> path = host.choose_file(request);
    if (path && path->empty()) return std::nullopt;
    return path;
}

}  // namespace

void export_view_image(AppState& app, Host& host) {
    // Tested before the dialog opens, so nobody picks a file name for an export that has no log to
    // draw from.
    if (!app.log.log_file) {
        host.message_box(no_log_text, error_title);
        return;
    }
    const auto path = chosen_export_file(host, "Ansicht exportieren", image_file_types(), "png");
    if (!path) return;
    // The format is taken from the path itself, not from the type picked in the dialog, so a typed
    // name with an ending image_format_of does not know stops here, before anything is written.
    const std::optional<ImageFormat> format = image_format_of(*path);
    if (!format) {
        host.message_box(std::string("Unbekanntes Bildformat: der Dateiname muss auf ") + image_extensions_text +
                             " enden.",
                         error_title);
        return;
    }
    const WriteResult written = host.write_view_image(*path, *format);
    if (!written) host.message_box(not_written_message(*path, written), error_title);
}

void export_view_data(AppState& app, Host& host) {
    if (!app.log.log_file) {
        host.message_box(no_log_text, error_title);
        return;
    }
    const auto path = chosen_export_file(host, "Daten exportieren", data_file_types, "csv");
    if (!path) return;
    // Has to run before export_rows: the dialog's overwrite question can be answered with yes for
    // the log itself, and the export would then write over the file it is reading.
    if (is_open_log(app.log, *path)) {
        host.message_box("Die Daten können nicht in die geöffnete Datei geschrieben werden.", error_title);
        return;
    }
    // Worked out after the dialog has closed, from the view and window size of that moment.
    const std::optional<TimeSpan> span = shown_time_span(
        app.view, app.log, window_frame(host.client_width(), host.client_height()), window_text_unit);
    // Without a span export_rows is not called and the chosen file stays untouched; the default
    // outcome of RowExportResult then picks the message below.
    const RowExportResult result = span ? export_rows(app, *path, span->from, span->to) : RowExportResult{};
    // Success goes to the status line with the row count, the other outcomes to a box.
    // result.write is read only for not_written.
    switch (result.outcome) {
    case RowExportOutcome::written: host.set_status_text(std::to_string(result.rows) + " Zeilen exportiert"); break;
    case RowExportOutcome::no_rows: host.message_box(no_rows_text, error_title); break;
    case RowExportOutcome::not_written: host.message_box(not_written_message(*path, result.write), error_title); break;
    }
}

}  // namespace kurvilo
