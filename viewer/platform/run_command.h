// Runs a command line through the command processor (/bin/sh -c on POSIX, cmd.exe on
// Windows) and waits for it. Standard input comes from the null device, so a program that
// asks for input cannot keep the viewer waiting; standard output and error are kept. The
// wait ends when the process ends, not its output: a background child that still holds the
// output does not hold up the viewer. The command runs in a process group of its own on
// POSIX and in a job object on Windows, which a caller can stop as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kurvilo {

struct CommandResult {
    bool started = false;    // false when the command processor could not be started
    int exit_status = 0;     // a signal ending the process counts as 128 + its number
    std::string output;      // standard output and error as written, at most output_max bytes
    bool cancelled = false;  // keep_running said stop: the whole process group was ended
};

inline constexpr std::size_t command_output_max = 64 * 1024;

// Asked every command_poll_ms or so while the command runs, with the milliseconds since it
// started; false stops it: its process group gets SIGTERM, and SIGKILL half a second later;
// on Windows every process of its job is ended at once.
using KeepRunning = std::function<bool(std::int64_t elapsed_ms)>;
inline constexpr int command_poll_ms = 20;

CommandResult run_command(const std::string& command_line, const KeepRunning& keep_running = {});

}  // namespace kurvilo
