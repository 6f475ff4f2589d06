// Runs a command line through the command processor (/bin/sh -c on POSIX, cmd.exe on
// Windows) and waits for it. Standard input comes from the null device, so a program that
// asks for input cannot keep the viewer waiting; standard output and error are kept.
#pragma once

#include <cstddef>
#include <string>

namespace kurvilo {

struct CommandResult {
    bool started = false;    // false when the command processor could not be started
    int exit_status = 0;     // a signal ending the process counts as 128 + its number
    std::string output;      // standard output and error as written, at most output_max bytes
};

inline constexpr std::size_t command_output_max = 64 * 1024;

CommandResult run_command(const std::string& command_line);

}  // namespace kurvilo
