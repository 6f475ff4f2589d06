// Finds the viewer's shipped files beside the executable or in the installed share folder.
// Paths are UTF-8 text; the Windows build accepts "\" and "/" as separators.
#include "platform/data_files.h"

#include <filesystem>
#include <system_error>

namespace kurvilo {

namespace {

bool is_separator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// Index of the last separator, or npos.
std::size_t last_separator(std::string_view path) {
    for (std::size_t i = path.size(); i > 0; --i)
        if (is_separator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

bool is_regular_file(const std::string& utf8_path) {
    const std::u8string text(utf8_path.begin(), utf8_path.end());
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(text), error);
}

}  // namespace

std::string find_data_file(std::string_view exe_path, std::string_view name) {
    const std::size_t cut = last_separator(exe_path);
    const bool has_folder = cut != std::string_view::npos;
    // An executable named without a folder runs from the working directory.
    const std::string folder = has_folder ? std::string(exe_path.substr(0, cut)) : ".";
    const char sep = has_folder ? exe_path[cut] : '/';

    const std::string beside = folder + sep + std::string(name);
    if (is_regular_file(beside)) return beside;

    const std::string installed =
        folder + sep + ".." + sep + "share" + sep + "kurvilo" + sep + std::string(name);
    if (is_regular_file(installed)) return installed;
    return {};
}

std::string manual_file_name(std::string_view exe_path) {
    const std::size_t cut = last_separator(exe_path);
    std::string_view file = cut == std::string_view::npos ? exe_path : exe_path.substr(cut + 1);
    const std::size_t dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file) + ".pdf";
}

std::string find_manual(std::string_view exe_path) {
    return find_data_file(exe_path, manual_file_name(exe_path));
}

}  // namespace kurvilo
