// The steps of opening and closing a log that belong to other subsystems: loading and saving
// the settings file, converting a raw file through an import filter first, and the folder
// where row indexes are kept. An empty function does nothing (no settings read or written,
// the target is the path itself, no index kept).
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

#include <functional>
#include <optional>
#include <string>

namespace kurvilo {

class LogFile;

struct LogSeams {
    // Finds and loads the settings that belong to log_path (may change separator, the view,
    // recorded_file_path and the window rectangle).
    std::function<void(AppState&, Host&, const std::string& log_path)> load_settings;
    // Converts path when an import filter matches it, replacing target with the converter's
    // output; false when nothing is to be opened (the conversion was stopped, and said so).
    std::function<bool(AppState&, Host&, const std::string& path, std::string& target)> prepare_import;
    // Writes the settings file in use (Settings::settings_path); skips silently when it cannot.
    std::function<void(AppState&, Host&)> save_settings;
    // Where the row index of the log at this path is kept between openings; none (or an empty
    // function) keeps nothing.
    std::function<std::optional<std::string>(const std::string& log_path)> kept_index_path;
    // Runs on the scan's thread before the first scan of a log being opened reads it; tests
    // make the scan slow with it to see the progress and the cancel. None: nothing.
    std::function<void(LogFile& file)> before_first_scan;
};

}  // namespace kurvilo
