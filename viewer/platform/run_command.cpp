// The command processor: posix_spawn of /bin/sh on POSIX, _popen on Windows.
#include "platform/run_command.h"

#include <cstdio>

#ifdef _WIN32
#include <stdlib.h>
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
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

CommandResult run_command(const std::string& command_line) {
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

CommandResult run_command(const std::string& command_line) {
    CommandResult result;
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);

    // The child starts with no blocked signals and SIGPIPE at its default, whatever the
    // viewer's toolkit set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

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

    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (got > 0) {
            keep_output(result.output, buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    ::close(pipe_fds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.exit_status = 128 + WTERMSIG(status);
    }
    return result;
}

#endif

}  // namespace kurvilo
