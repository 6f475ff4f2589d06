// Where the settings of a log are looked for: the file named on the command line, the log's
// own ".ini", the "kurvilo.ini" of the log's folder, then the per-user "kurvilo.ini". The
// last candidate tried becomes the settings file in use, which closing a log writes back.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <optional>
#include <string>

namespace kurvilo {

// Holding Shift skips the search altogether. command_line_settings is the settings file
// named on the command line (empty when there is none).
void locate_and_load_settings(AppState& app, Host& host, const std::string& log_path,
                              const std::string& command_line_settings);

// The first step of closing a log: writes the settings file in use, silently skipping it
// when there is none or it cannot be written.
void save_settings_in_use(AppState& app, Host& host);

// The candidates of the search that come from the log's path.
std::optional<std::string> log_settings_candidate(const std::string& log_path);
std::optional<std::string> folder_settings_candidate(const std::string& log_path);

// Plugs the search and the saving into the steps of opening and closing a log.
void plug_settings_into(LogSeams& seams, std::string command_line_settings);

}  // namespace kurvilo
