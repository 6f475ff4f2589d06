// The recent logs list and its file: one UTF-8 (or Windows-1252) path a line, written whole
// through a temporary file and a rename.
#include "shell/recent_logs.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kurvilo {

namespace {

constexpr const char* file_name = "kurvilo_zuletzt.txt";
// A full list of eight such lines takes about 32 KiB, so it stays within the 64 KiB limit below.
constexpr std::size_t line_bytes_max = 4096;
constexpr std::size_t file_bytes_max = 64 * 1024;

// u8string() gives UTF-8 on every platform but as char8_t, so the bytes are copied unchanged into
// the std::string used for paths here.
std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// A path with a line break cannot be kept in a file of one path a line.
bool fits_one_line(const std::string& path) { return path.find_first_of("\r\n") == std::string::npos; }

}  // namespace

std::optional<std::string> recent_logs_file() {
    std::optional<std::string> folder = app_data_folder();
    if (!folder) folder = per_user_folder();
    if (!folder) return std::nullopt;
    return join_path(*folder, file_name);
}

// Works on the path's text, so the file need not exist and links are not resolved:
// "/logs/../a.csv" becomes "/a.csv". If no absolute path can be formed, the path comes back
// unchanged.
std::string recent_log_path(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fs_path(path), error);
    if (error) return path;
    return utf8_of(absolute.lexically_normal());
}

void put_first(std::vector<std::string>& paths, const std::string& path) {
    if (path.empty() || !fits_one_line(path)) return;
    // Entries match byte for byte, so two spellings of one file stay two entries unless both went
    // through recent_log_path.
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
    paths.insert(paths.begin(), path);
    if (paths.size() > recent_logs_max) paths.resize(recent_logs_max);
}

std::vector<std::string> read_recent_logs(const std::string& file) {
    std::vector<std::string> paths;
    // Up to 32 lines are asked for, so skipped empty or repeated lines still leave room for eight
    // entries.
    const auto lines = read_text_lines(file, 4 * recent_logs_max, line_bytes_max, file_bytes_max);
    if (!lines) return paths;
    for (const std::string& line : *lines) {
        // The first of equal lines stays, which keeps the most recent position.
        if (line.empty() || std::find(paths.begin(), paths.end(), line) != paths.end()) continue;
        paths.push_back(line);
        if (paths.size() == recent_logs_max) break;
    }
    return paths;
}

bool write_recent_logs(const std::string& file, const std::vector<std::string>& paths) {
    const std::size_t separator = last_separator(file);
    // A bare file name has no folder to create.
    if (separator != std::string::npos) create_private_folder(file.substr(0, separator));
    std::string text;
    for (const std::string& path : paths) text += path + '\n';
    return static_cast<bool>(write_text_file(file, text));
}

std::vector<RecentLog> recent_logs_with_state(const std::vector<std::string>& paths) {
    std::vector<RecentLog> logs;
    for (const std::string& path : paths) {
        std::error_code error;
        // With the error argument a failed query gives false instead of throwing; a folder counts
        // as missing too.
        logs.push_back({path, std::filesystem::is_regular_file(fs_path(path), error)});
    }
    return logs;
}

std::string recent_log_menu_text(std::size_t index, const std::string& path) {
    std::string text = "&" + std::to_string(index + 1) + ' ';
    for (const char c : path) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

std::optional<std::size_t> recent_log_index(unsigned long command_parameter) {
    // Only the low 16 bits hold the command number: 0x103B7 gives 951, so index 1.
    const int number = static_cast<int>(command_parameter & 0xFFFF);
    const int index = number - recent_log_first_command;
    // Numbers 950 to 957 give 0 to 7; the signed index lets smaller numbers fall below zero.
    if (index < 0 || index >= static_cast<int>(recent_logs_max)) return std::nullopt;
    return static_cast<std::size_t>(index);
}

}  // namespace kurvilo
