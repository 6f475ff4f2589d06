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
    std::string output;      // standard output and error as written; of more than
                             // command_output_max bytes its first and last halves, "…" between
    bool cancelled = false;  // keep_running said stop: the whole process group was ended
};

inline constexpr std::size_t command_output_max = 64 * 1024;

struct CommandProgress {
    std::int64_t elapsed_ms = 0;  // since the command started
    std::int64_t quiet_ms = 0;    // since it last wrote output (or started)
};

// Asked every command_poll_ms or so while the command runs; false stops it: its process group
// gets SIGTERM, and SIGKILL half a second later, and so does every process it started that
// left the group (setsid), found by a mark in their environment. An interrupt (Ctrl+C, SIGINT
// or SIGTERM to the viewer) stops it the same way, and then ends the viewer as it would have.
// On Windows every process of its job object is ended at once.
using KeepRunning = std::function<bool(const CommandProgress& progress)>;
inline constexpr int command_poll_ms = 20;

CommandResult run_command(const std::string& command_line, const KeepRunning& keep_running = {});

}  // namespace kurvilo
