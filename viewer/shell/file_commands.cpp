// The file commands: each asks the host for a path with its dialog and hands the path to the
// log, settings or palette code. A cancelled dialog changes nothing.
#include "shell/file_commands.h"

#include "filters/filter_list.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "settings/settings_file.h"
#include "shell/log_opening.h"

#include <optional>
#include <utility>

namespace kurvilo {

namespace {

// The dialogs' file name buffers hold 300 characters, the terminator included.
constexpr std::size_t max_chosen_path_chars = 299;

const std::vector<FileType> settings_file_types = {{"Einstellungen", "*.ini"}, {"alle Dateien", "*.*"}};
const std::vector<FileType> palette_file_types = {
    {"CSV-Dateien", "*.csv"}, {"Textdateien", "*.txt"}, {"alle Dateien", "*.*"}};

std::size_t utf8_char_count(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The dialog's answer; a path too long for the dialog's buffer counts as no answer, and the
// user is told why instead of the command silently doing nothing.
std::optional<std::string> chosen_path(Host& host, const FileDialogRequest& request) {
    std::optional<std::string> path = host.choose_file(request);
    if (!path || path->empty()) return std::nullopt;
    if (utf8_char_count(*path) > max_chosen_path_chars) {
        host.message_box("Der Dateiname ist zu lang (höchstens 299 Zeichen).", "Fehler");
        return std::nullopt;
    }
    return path;
}

FileDialogRequest settings_dialog_request(const AppState& app, std::string title) {
    FileDialogRequest request;
    request.kind = FileDialogKind::open;
    request.title = std::move(title);
    request.types = settings_file_types;
    request.initial_name = app.settings.settings_path;
    request.initial_folder = app.settings.startup_dir;
    return request;
}

}  // namespace

void open_log_from_dialog(AppState& app, Host& host, const LogSeams& seams) {
    FileDialogRequest request;
    request.kind = FileDialogKind::open;
    request.title = "Datei zum Öffnen wählen!";
    request.types = open_dialog_choices(app.filters);
    request.initial_name = "*.*";
    request.initial_folder = app.settings.startup_dir;
    request.must_exist = true;
    if (const auto path = chosen_path(host, request)) open_log(app, host, *path, seams);
    host.invalidate();
}

void load_settings_from_dialog(AppState& app, Host& host) {
    FileDialogRequest request = settings_dialog_request(app, "Einstellungen laden von");
    request.must_exist = true;
    const auto path = chosen_path(host, request);
    if (!path) return;
    load_settings(app, host, *path);  // an unreadable file changes nothing
    app.settings.settings_path = *path;
    host.invalidate();
}

// An open dialog rather than a save dialog, as the command always was: no question before
// an existing file is replaced, and the file need not exist yet.
void save_settings_from_dialog(AppState& app, Host& host) {
    FileDialogRequest request = settings_dialog_request(app, "Einstellungen speichern unter");
    request.default_extension = "ini";
    const auto path = chosen_path(host, request);
    if (!path) return;
    save_settings(app, host, *path);  // a file that cannot be written is skipped silently
    app.settings.settings_path = *path;
}

std::string palette_line(const Channel& channel) {
    return channel.name + '#' + hex8_text(channel.colour) + '#' + int_text(channel.visible) + '#' + channel.unit +
           '#' + int_text(channel.line_style) + '#' + fixed6_text(channel.offset) + '\n';
}

void export_palette(const AppState& app, Host& host) {
    FileDialogRequest request;
    request.kind = FileDialogKind::save;
    request.title = "Datei zum Empfangen wählen!";
    request.types = palette_file_types;
    request.default_extension = "csv";
    const auto path = chosen_path(host, request);
    if (!path) return;
    std::string text;
    const auto count = static_cast<std::size_t>(app.log.channel_count);
    for (std::size_t i = 0; i < count && i < app.log.channels.size(); ++i) text += palette_line(app.log.channels[i]);
    write_text_file(*path, text);  // a file that cannot be written is skipped silently
}

}  // namespace kurvilo
