// The command processor: posix_spawn of /bin/sh on POSIX, _popen on Windows.
#include "platform/run_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <stdlib.h>
#else
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace kurvilo {
namespace {

// The first half of command_output_max as it comes, and the last half as it goes on: a
// converter's first and last messages both matter.
struct KeptOutput {
    std::string head;
    std::string tail;
    bool cut = false;

    void add(const char* data, std::size_t size) {
        constexpr std::size_t half = command_output_max / 2;
        const std::size_t to_head = std::min(size, half - head.size());
        head.append(data, to_head);
        tail.append(data + to_head, size - to_head);
        if (tail.size() > half) {
            tail.erase(0, tail.size() - half);
            cut = true;
        }
    }
    std::string text() const { return cut ? head + "\n…\n" + tail : head + tail; }
};

}  // namespace

#ifdef _WIN32

CommandResult run_command(const std::string& command_line, const KeepRunning&) {
    // cmd.exe /c drops the outermost pair of quotes, so the whole line is wrapped in one.
    const std::string line = "\"" + command_line + " <NUL 2>&1\"";
    CommandResult result;
    std::FILE* pipe = ::_popen(line.c_str(), "rb");
    if (pipe == nullptr) return result;
    result.started = true;
    KeptOutput output;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.add(buffer, got);
    result.exit_status = ::_pclose(pipe);
    result.output = output.text();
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
bool read_available(int fd, KeptOutput& output) {
    char buffer[4096];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        output.add(buffer, static_cast<std::size_t>(got));
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// What the process wrote before it ended is in the pipe; a background child may keep
// writing, so only a bounded amount more is read.
void drain(int fd, KeptOutput& output) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    constexpr std::size_t drain_max = 4 * command_output_max;
    char buffer[4096];
    for (std::size_t drained = 0; drained < drain_max;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        output.add(buffer, static_cast<std::size_t>(got));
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

// The mark in the environment of every process the command starts, its own descendants that
// left its process group included: "KURVILO_CONVERTER=<viewer's pid>-<run>".
std::string run_mark() {
    static std::atomic<unsigned> runs{0};
    return "KURVILO_CONVERTER=" + std::to_string(::getpid()) + "-" + std::to_string(runs++);
}

// Sends signal to every process of the user's whose environment holds the mark (on Linux,
// where /proc shows it; elsewhere the process group alone is stopped).
void signal_marked(const std::string& mark, int signal) {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == ::getpid()) continue;
        std::FILE* environment = std::fopen(("/proc/" + name + "/environ").c_str(), "rb");
        if (environment == nullptr) continue;  // gone, or not the user's
        std::string entries;
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, environment)) > 0) entries.append(buffer, got);
        std::fclose(environment);
        const std::string wanted = mark + '\0';
        const std::size_t at = entries.find(wanted);
        if (at != std::string::npos && (at == 0 || entries[at - 1] == '\0')) ::kill(pid, signal);
    }
#else
    (void)mark;
    (void)signal;
#endif
}

// An interrupt of the viewer while a command runs: noted here, acted on by the wait loop.
volatile std::sig_atomic_t interrupted_by = 0;
extern "C" void note_interrupt(int signal) { interrupted_by = signal; }

// While a command runs, SIGINT and SIGTERM stop it before they end the viewer.
class InterruptWatch {
public:
    InterruptWatch() {
        interrupted_by = 0;
        struct sigaction noting {};
        noting.sa_handler = note_interrupt;
        sigemptyset(&noting.sa_mask);
        ::sigaction(SIGINT, &noting, &old_int_);
        ::sigaction(SIGTERM, &noting, &old_term_);
    }
    ~InterruptWatch() {
        ::sigaction(SIGINT, &old_int_, nullptr);
        ::sigaction(SIGTERM, &old_term_, nullptr);
        // The viewer then takes the signal as it would have without a command running.
        if (interrupted_by != 0) ::raise(interrupted_by);
    }
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    struct sigaction old_int_ {};
    struct sigaction old_term_ {};
};

// SIGTERM to the whole group and to the marked processes first, so converters can clean up;
// whatever still runs half a second later gets SIGKILL.
void stop_group(pid_t pid, const std::string& mark, int& status) {
    ::kill(-pid, SIGTERM);
    signal_marked(mark, SIGTERM);
    const Clock::time_point asked = Clock::now();
    bool ended = false;
    while (!(ended = reap(pid, status, WNOHANG)) && milliseconds_since(asked) < 500) {
        ::poll(nullptr, 0, 10);
    }
    ::kill(-pid, SIGKILL);
    signal_marked(mark, SIGKILL);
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
    std::string mark = run_mark();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "KURVILO_CONVERTER=", 18) != 0) environment.push_back(*entry);
    environment.push_back(mark.data());
    environment.push_back(nullptr);
    const InterruptWatch interrupts;
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        return result;
    }
    result.started = true;

    KeptOutput output;
    const Clock::time_point start = Clock::now();
    Clock::time_point last_output = start;
    std::int64_t last_asked_ms = 0;
    bool pipe_open = true;
    int status = 0;
    for (;;) {
        if (pipe_open) {
            pollfd ready{pipe_fds[0], POLLIN, 0};
            if (::poll(&ready, 1, command_poll_ms) > 0) {
                pipe_open = read_available(pipe_fds[0], output);
                last_output = Clock::now();
            }
        } else {
            ::poll(nullptr, 0, command_poll_ms);
        }
        if (reap(pid, status, WNOHANG)) break;
        if (interrupted_by != 0) {
            stop_group(pid, mark, status);
            result.cancelled = true;
            break;
        }
        const std::int64_t elapsed_ms = milliseconds_since(start);
        if (!keep_running || elapsed_ms - last_asked_ms < command_poll_ms) continue;
        last_asked_ms = elapsed_ms;
        if (!keep_running({elapsed_ms, milliseconds_since(last_output)})) {
            stop_group(pid, mark, status);
            result.cancelled = true;
            break;
        }
    }
    if (pipe_open) drain(pipe_fds[0], output);
    ::close(pipe_fds[0]);
    result.output = output.text();
    result.exit_status = exit_status_of(status);
    return result;
}

#endif

}  // namespace kurvilo
