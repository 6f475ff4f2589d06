// Runs the kurvilo program as a user runs it from a shell, without any display, and gives its
// exit status and what it wrote to standard error.
#pragma once

#include "log_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace kurvilo::test {

struct KurviloRun {
    int exit_code;
    std::string errors;
};

inline std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }

inline KurviloRun run_kurvilo_program(const std::string& arguments) {
    const std::filesystem::path errors = temp_log_path("stderr.txt");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                shell_quoted(KURVILO_BINARY) + " " + arguments + " 2>" +
                                shell_quoted(errors.string());
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

}  // namespace kurvilo::test
