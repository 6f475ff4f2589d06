// Finds the viewer's shipped files beside the executable or in the installed share folder.
// Paths are UTF-8 text; the Windows build accepts "\" and "/" as separators.
#include "platform/data_files.h"

#include "platform/paths.h"

#include <filesystem>
#include <system_error>

namespace kurvilo {

namespace {

bool is_regular_file(const std::string& utf8_path) {
    std::error_code error;
    return std::filesystem::is_regular_file(fs_path(utf8_path), error);
}

}  // namespace

std::vector<std::string> data_file_candidates(std::string_view exe_path, std::string_view name) {
    const std::size_t cut = last_separator(exe_path);
    // An executable named without a folder runs from the working directory.
    const std::string folder =
        cut == std::string_view::npos ? std::string(".") : std::string(exe_path.substr(0, cut));
    return {join_path(folder, name),
            join_path(join_path(join_path(join_path(folder, ".."), "share"), "kurvilo"), name)};
}

std::string find_data_file(std::string_view exe_path, std::string_view name) {
    for (const std::string& candidate : data_file_candidates(exe_path, name)) {
        if (is_regular_file(candidate)) return candidate;
    }
    return {};
}

std::string manual_file_name(std::string_view exe_path) {
    return with_ending_for_extension(file_name_of(exe_path), ".pdf");
}

std::string find_manual(std::string_view exe_path) {
    return find_data_file(exe_path, manual_file_name(exe_path));
}

}  // namespace kurvilo
