// The search order of settings files and the writing of the one in use.
#include "settings/settings_search.h"

#include "platform/paths.h"
#include "settings/settings_file.h"

#include <cstdio>

namespace kurvilo {

std::optional<std::string> log_settings_candidate(const std::string& log_path) {
    // Only a dot in the file name starts an extension: a dot in a folder name (a hidden
    // folder such as ~/.local) must not turn into a settings file beside that folder.
    const std::size_t name_start = log_path.size() - file_name_of(log_path).size();
    const std::size_t dot = log_path.rfind('.');
    if (dot == std::string::npos || dot < name_start) return std::nullopt;
    return log_path.substr(0, dot) + ".ini";
}

std::optional<std::string> folder_settings_candidate(const std::string& log_path) {
    const std::size_t sep = last_separator(log_path);
    if (sep == std::string::npos) return std::nullopt;
    return log_path.substr(0, sep + 1) + "kurvilo.ini";
}

void locate_and_load_settings(AppState& app, Host& host, const std::string& log_path,
                              const std::string& command_line_settings) {
    if (host.shift_held()) return;

    std::string& in_use = app.settings.settings_path;
    std::optional<std::vector<std::string>> lines;
    const auto try_candidate = [&](const std::optional<std::string>& candidate) {
        if (lines || !candidate) return;
        in_use = *candidate;
        lines = read_settings_lines(in_use);
    };
    if (!command_line_settings.empty()) try_candidate(command_line_settings);
    if (!log_path.empty()) try_candidate(log_settings_candidate(log_path));
    try_candidate(folder_settings_candidate(log_path));
    if (const auto folder = per_user_folder()) try_candidate(join_path(*folder, "kurvilo.ini"));
    if (lines) take_settings_lines(app, host, *lines);
}

void save_settings_in_use(AppState& app, Host& host) {
    if (app.settings.settings_path.empty()) return;
    const WriteResult result = save_settings(app, host, app.settings.settings_path);
    // A file that cannot be written is skipped as ever; one the writer refused (another user's
    // file or link in its place) is worth a line, but no box while the window closes.
    if (result || result.outcome == WriteOutcome::failed) return;
    const std::string text = write_refusal_text(app.settings.settings_path, result);
    std::fprintf(stderr, "kurvilo: %s\n", text.c_str());
    host.set_status_text(text);
}

void plug_settings_into(LogSeams& seams, std::string command_line_settings) {
    seams.load_settings = [command_line_settings = std::move(command_line_settings)](
                              AppState& app, Host& host, const std::string& log_path) {
        locate_and_load_settings(app, host, log_path, command_line_settings);
    };
    seams.save_settings = save_settings_in_use;
}

}  // namespace kurvilo
