// Runs the kurvilo program as a user runs it from a shell: without any display or runtime
// folder, with per-user folders of the test process alone (no settings file or filter list of
// the user who runs the tests is read), and gives its exit status and standard error.
#pragma once

#include "log_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kurvilo::test {

struct ExportRun {
    int exit_code;
    std::string errors;
};

inline std::string quoted(const std::string& text) { return "'" + text + "'"; }

inline std::filesystem::path profile_folder() {
    const std::filesystem::path folder = process_temp_folder() / "profile";
    std::filesystem::create_directories(folder / "config" / "kurvilo");
    return folder;
}

// Runs kurvilo with the arguments in the folder from, with variables ("TZ=UTC") added to its
// environment.
inline ExportRun run_kurvilo(const std::string& arguments, const std::filesystem::path& from = process_temp_folder(),
                             const std::string& variables = "") {
    const std::filesystem::path errors = temp_log_path("stderr.txt");
    const std::filesystem::path profile = profile_folder();
    const std::string command = "cd " + quoted(from.string()) +
                                " && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR"
                                " -u USERPROFILE -u TEMP -u TMP HOME=" + quoted(profile.string()) +
                                " XDG_CONFIG_HOME=" + quoted((profile / "config").string()) +
                                " XDG_CACHE_HOME=" + quoted((profile / "cache").string()) + " " + variables + " " +
                                quoted(KURVILO_BINARY) + " " + arguments + " 2>" + quoted(errors.string());
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace kurvilo::test
