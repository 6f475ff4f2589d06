// The command processor: posix_spawn of /bin/sh on POSIX, _popen on Windows.
#include "platform/run_command.h"

#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <stdlib.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kurvilo {
namespace {

void keep_output(std::string& output, const char* data, std::size_t size) {
    const std::size_t room = command_output_max - output.size();
    output.append(data, size < room ? size : room);
}

}  // namespace

#ifdef _WIN32

CommandResult run_command(const std::string& command_line, const KeepRunning&) {
    // cmd.exe /c drops the outermost pair of quotes, so the whole line is wrapped in one.
    const std::string line = "\"" + command_line + " <NUL 2>&1\"";
    CommandResult result;
    std::FILE* pipe = ::_popen(line.c_str(), "rb");
    if (pipe == nullptr) return result;
    result.started = true;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) keep_output(result.output, buffer, got);
    result.exit_status = ::_pclose(pipe);
    return result;
}

#else

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t milliseconds_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 0;
}

// Reads what the pipe holds now; false once it is closed (or broken).
bool read_available(int fd, std::string& output) {
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        keep_output(output, buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// What the process wrote before it ended is in the pipe; a background child may keep
// writing, so only a bounded amount more is read.
void drain(int fd, std::string& output) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    constexpr std::size_t drain_max = 4 * command_output_max;
    char buffer[4096];
    for (std::size_t drained = 0; drained < drain_max;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        keep_output(output, buffer, static_cast<std::size_t>(got));
        drained += static_cast<std::size_t>(got);
    }
}

bool reap(pid_t pid, int& status, int options) {
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, options);
        if (done == pid) return true;
        if (done < 0 && errno == EINTR) continue;
        return false;
    }
}

// SIGTERM to the whole group first, so converters can clean up; whatever still runs half
// a second later gets SIGKILL.
void stop_group(pid_t pid, int& status) {
    ::kill(-pid, SIGTERM);
    const Clock::time_point asked = Clock::now();
    bool ended = false;
    while (!(ended = reap(pid, status, WNOHANG)) && milliseconds_since(asked) < 500) {
        ::poll(nullptr, 0, 10);
    }
    ::kill(-pid, SIGKILL);
    if (!ended) reap(pid, status, 0);
}

}  // namespace

CommandResult run_command(const std::string& command_line, const KeepRunning& keep_running) {
    CommandResult result;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);

    // The child starts with no blocked signals and SIGPIPE at its default, whatever the
    // viewer's toolkit set for itself, and leads a process group of its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    char sh[] = "sh";
    char dash_c[] = "-c";
    std::string line = command_line;
    char* argv[] = {sh, dash_c, line.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return result;
    }
    result.started = true;

    const Clock::time_point start = Clock::now();
    std::int64_t last_asked_ms = 0;
    bool pipe_open = true;
    int status = 0;
    for (;;) {
        if (pipe_open) {
            pollfd ready{pipe_fds[0], POLLIN, 0};
            if (::poll(&ready, 1, command_poll_ms) > 0) pipe_open = read_available(pipe_fds[0], result.output);
        } else {
            ::poll(nullptr, 0, command_poll_ms);
        }
        if (reap(pid, status, WNOHANG)) break;
        const std::int64_t elapsed_ms = milliseconds_since(start);
        if (!keep_running || elapsed_ms - last_asked_ms < command_poll_ms) continue;
        last_asked_ms = elapsed_ms;
        if (!keep_running(elapsed_ms)) {
            stop_group(pid, status);
            result.cancelled = true;
            break;
        }
    }
    if (pipe_open) drain(pipe_fds[0], result.output);
    ::close(pipe_fds[0]);
    result.exit_status = exit_status_of(status);
    return result;
}

#endif

}  // namespace kurvilo
