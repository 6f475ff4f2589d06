// Paths and the viewer's folders: the per-user folder (settings, filter list, fallback
// converter target) and the folder of temporary logs. On POSIX these follow the XDG
// conventions where the Windows environment variables are not set.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

#ifdef _WIN32
inline constexpr char path_separator = '\\';
#else
inline constexpr char path_separator = '/';
#endif

// The Windows build accepts both slashes; POSIX only '/'.
bool is_path_separator(char c);
// Index of the last separator, or npos.
std::size_t last_separator(std::string_view path);
std::string join_path(std::string_view folder, std::string_view name);
// The file name after the last separator.
std::string_view file_name_of(std::string_view path);
// The file name with ending in place of its extension (from its last '.', a leading one not
// counted), or with ending appended when it has none: the viewer names its manual and its
// report after its own executable this way.
std::string with_ending_for_extension(std::string_view file_name, std::string_view ending);

// A UTF-8 path for std::filesystem, on Windows too.
std::filesystem::path fs_path(const std::string& utf8);

// The value of an environment variable; an empty value counts as not set.
std::optional<std::string> environment(const char* name);

// USERPROFILE; on POSIX without it $XDG_CONFIG_HOME/kurvilo, else ~/.config/kurvilo.
// Not created here. None when no such folder can be named.
std::optional<std::string> per_user_folder();
// TEMP, else TMP, followed by "kurvilo"; on POSIX without them $XDG_CACHE_HOME/kurvilo,
// else ~/.cache/kurvilo. Not created here. None when no such folder can be named.
std::optional<std::string> temp_folder();
// The user's cache folder for the viewer, unchecked: $XDG_CACHE_HOME/kurvilo, else
// ~/.cache/kurvilo. None on Windows and when neither can be named.
std::optional<std::string> user_cache_folder();

// %LOCALAPPDATA%\kurvilo on Windows, the folder of the viewer's own kept files: the kept
// index, the recent logs and the report. None on POSIX (those keep their POSIX places) and
// when LOCALAPPDATA is not set. Not created here.
std::optional<std::string> app_data_folder();

// Creates the folder (and missing parents) unless a file or folder of that name exists; the
// folder itself gets mode 0700 on POSIX. False only when it had to be created and could not.
bool create_private_folder(const std::string& path);

}  // namespace kurvilo
