// The "&Zuletzt geöffnet" list: the logs opened last, most recent first, at most eight, kept
// one path a line in a small file of the per-user folder so that the list survives a restart
// and a second window that opens a log adds to it rather than overwriting it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kurvilo {

inline constexpr std::size_t recent_logs_max = 8;
// Commands of the list's menu items: the first entry sends the first number, and so on.
inline constexpr int recent_log_first_command = 950;

struct RecentLog {
    std::string path;
    bool exists = false;  // the file is there now; a missing one is shown greyed
};

// The list's file in %LOCALAPPDATA%\kurvilo on Windows, else in the per-user folder; none when
// no such folder can be named.
std::optional<std::string> recent_logs_file();

// The path as it is kept: absolute, so that the entry means the same file from any folder.
std::string recent_log_path(const std::string& path);

// Puts path first; an earlier entry of the same path goes, and the list keeps eight.
void put_first(std::vector<std::string>& paths, const std::string& path);

// The file's entries, at most eight, empty lines left out; none readable gives an empty list.
std::vector<std::string> read_recent_logs(const std::string& file);
// Replaces the file (its folder is created first) by a rename, so it is never half written.
bool write_recent_logs(const std::string& file, const std::vector<std::string>& paths);

std::vector<RecentLog> recent_logs_with_state(const std::vector<std::string>& paths);

// The menu text of entry index (from 0): "&1 " and the path, its ampersands doubled.
std::string recent_log_menu_text(std::size_t index, const std::string& path);

// The list entry a command number stands for; none for every other command.
std::optional<std::size_t> recent_log_index(unsigned long command_parameter);

}  // namespace kurvilo
