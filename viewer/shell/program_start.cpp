// The program's seams: each step of another subsystem plugged into the shell.
#include "shell/program_start.h"

#include "filters/filter_list.h"
#include "filters/import.h"
#include "logdata/kept_index.h"
#include "settings/settings_search.h"
#include "shell/recent_logs.h"

#include <filesystem>
#include <system_error>

namespace kurvilo {

// Fills the shell's table of steps and paths with the settings, import, filter list and temporary
// file code. Nothing runs here except the lookup of the recent logs file. The shell calls the
// steps later: settings and filter list at start-up, the list's saving on destruction, the purge
// after the message loop.
ShellSeams program_seams(const StartupInput& input) {
    ShellSeams seams;
    seams.load_user_settings = [](AppState& app, Host& host) { locate_and_load_settings(app, host, "", ""); };
    const std::vector<std::string>& items = input.command_items;
    plug_settings_into(seams.log, items.size() > 2 ? items[2] : std::string());
    seams.log.prepare_import = prepare_import;
    seams.log.kept_index_path = kept_index_path;
    seams.load_filter_list = [](AppState& app, Host&) { load_filter_list(app); };
    seams.save_filter_list = [](AppState& app, Host&) { save_filter_list(app); };
    // The expiry is read when the purge runs, so it comes from the settings then in use.
    seams.purge_temp_files = [](AppState& app, Host&) {
        purge_temp_files(app.settings.temp_expiry_s);
        purge_kept_indexes(app.settings.temp_expiry_s);
    };
    // An empty path makes the shell keep the list in memory only.
    seams.recent_logs_file = recent_logs_file().value_or(std::string());
    return seams;
}

std::string working_directory() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return {};
#ifdef _WIN32
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
#else
    return folder.string();  // the bytes as they are
#endif
}

}  // namespace kurvilo
