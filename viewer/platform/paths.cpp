// Path helpers and the per-user and temporary folders.
#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kurvilo {
namespace {

#ifndef _WIN32
// An XDG base folder counts only when it is absolute, as the XDG rules say.
std::optional<std::string> xdg_folder(const char* variable, const char* home_relative) {
    // environment() gives no empty string, so the first character exists. A relative value is
    // passed over in favour of HOME: with HOME=/home/u and ".config" the result is
    // /home/u/.config/kurvilo.
    if (auto value = environment(variable); value && (*value)[0] == '/') {
        return join_path(*value, "kurvilo");
    }
    if (auto home = environment("HOME")) return join_path(join_path(*home, home_relative), "kurvilo");
    return std::nullopt;
}
#endif

}  // namespace

bool is_path_separator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

std::size_t last_separator(std::string_view path) {
    // i stays one above the index it looks at, so the unsigned counter can end at 0 without
    // wrapping.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (is_path_separator(path[i - 1])) return i - 1;
    }
    return std::string_view::npos;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // An empty folder gets no separator, otherwise a relative name would turn into a path from the
    // root.
    if (!path.empty() && !is_path_separator(path.back())) path += path_separator;
    path += name;
    return path;
}

std::string_view file_name_of(std::string_view path) {
    const std::size_t sep = last_separator(path);
    return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

// Expects a bare file name, as a '.' in a folder part would be found too. With ".html",
// "viewer.exe" becomes "viewer.html" and ".viewer" becomes ".viewer.html".
std::string with_ending_for_extension(std::string_view file_name, std::string_view ending) {
    const std::size_t dot = file_name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) file_name = file_name.substr(0, dot);
    return std::string(file_name) + std::string(ending);
}

std::filesystem::path fs_path(const std::string& utf8) {
    // The char8_t string tells std::filesystem that the bytes are UTF-8; plain char would be read
    // in the native narrow encoding, which on Windows need not be UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> per_user_folder() {
    // USERPROFILE is looked up on POSIX too and returned as it stands, without a "kurvilo" folder
    // below it.
    if (auto profile = environment("USERPROFILE")) return profile;
#ifdef _WIN32
    return std::nullopt;
#else
    return xdg_folder("XDG_CONFIG_HOME", ".config");
#endif
}

std::optional<std::string> temp_folder() {
    auto base = environment("TEMP");
    if (!base) base = environment("TMP");
    if (base) return join_path(*base, "kurvilo");
    return user_cache_folder();
}

std::optional<std::string> user_cache_folder() {
#ifdef _WIN32
    return std::nullopt;
#else
    return xdg_folder("XDG_CACHE_HOME", ".cache");
#endif
}

std::optional<std::string> app_data_folder() {
#ifdef _WIN32
    if (auto local = environment("LOCALAPPDATA")) return join_path(*local, "kurvilo");
#endif
    return std::nullopt;
}

bool create_private_folder(const std::string& path) {
    std::error_code error;
    const auto folder = fs_path(path);
    // symlink_status does not follow a link, so even a dangling one counts as existing. True
    // therefore says nothing about who owns the entry or what it is; make_private_folder checks
    // that afterwards.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder, error))) return true;
    // An error here is not reported by itself: without its parent the folder cannot be created
    // below, and that gives false.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
#ifdef _WIN32
    return std::filesystem::create_directory(folder, error);
#else
    // The mode is set in the creating call, so the folder is at no moment open to others.
    return ::mkdir(path.c_str(), 0700) == 0;
#endif
}

}  // namespace kurvilo
