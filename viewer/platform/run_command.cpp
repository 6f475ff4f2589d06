// The command processor: posix_spawn of /bin/sh on POSIX, CreateProcessW of cmd.exe in a job
// object on Windows.
#include "platform/run_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#include <cwchar>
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

using Clock = std::chrono::steady_clock;

std::int64_t milliseconds_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

#ifdef _WIN32

namespace {

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

// The command processor's path: COMSPEC, else cmd.exe in the system folder.
std::wstring command_processor() {
    if (const wchar_t* comspec = ::_wgetenv(L"COMSPEC"); comspec != nullptr && *comspec != L'\0') return comspec;
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return L"cmd.exe";
    return std::wstring(folder, length) + L"\\cmd.exe";
}

// Closes the handles it holds when it goes.
struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE handle) : h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h != nullptr) ::CloseHandle(h);
    }
};

// Reads what the pipe holds now without waiting; false once it is closed (or broken).
bool read_available(HANDLE pipe, KeptOutput& output, std::size_t& read_total) {
    DWORD ready = 0;
    if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &ready, nullptr)) return false;
    while (ready > 0) {
        char buffer[4096];
        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, ready < sizeof buffer ? ready : sizeof buffer, &got, nullptr) || got == 0)
            return false;
        output.add(buffer, got);
        read_total += got;
        ready -= got;
    }
    return true;
}

}  // namespace

// The command processor runs suspended until it is in a job object of its own, so that every
// process it starts belongs to the job too: cancelling ends them all, and so does the viewer's
// own end (the job is ended when its last handle closes). No console window opens; standard
// input is the NUL device and both outputs go to one pipe.
CommandResult run_command(const std::string& command_line, const KeepRunning& keep_running) {
    CommandResult result;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inherited, command_output_max)) return result;
    Handle reader(read_end);
    Handle writer(write_end);
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    Handle null_input(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                    OPEN_EXISTING, 0, nullptr));
    Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (null_input.h == nullptr || job.h == nullptr) return result;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    ::SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input.h;
    startup.hStdOutput = write_end;
    startup.hStdError = write_end;
    // /s takes the text between the first and the last quote as it stands; /d skips AutoRun.
    const std::wstring processor = command_processor();
    std::wstring line = L"\"" + processor + L"\" /d /s /c \"" + wide(command_line) + L"\"";
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(processor.c_str(), line.data(), nullptr, nullptr, TRUE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return result;
    Handle process_handle(process.hProcess);
    Handle thread(process.hThread);
    if (!::AssignProcessToJobObject(job.h, process.hProcess)) {
        ::TerminateProcess(process.hProcess, 1);
        return result;
    }
    ::ResumeThread(process.hThread);
    result.started = true;
    ::CloseHandle(writer.h);  // the child's copies keep the pipe open while they run
    writer.h = nullptr;

    const Clock::time_point start = Clock::now();
    Clock::time_point last_output = start;
    KeptOutput output;
    std::size_t read_total = 0;
    bool pipe_open = true;
    for (;;) {
        const std::size_t before = read_total;
        if (pipe_open) pipe_open = read_available(reader.h, output, read_total);
        if (read_total != before) last_output = Clock::now();
        if (::WaitForSingleObject(process.hProcess, command_poll_ms) == WAIT_OBJECT_0) break;
        if (keep_running && !keep_running({milliseconds_since(start), milliseconds_since(last_output)})) {
            ::TerminateJobObject(job.h, 1);
            ::WaitForSingleObject(process.hProcess, INFINITE);
            result.cancelled = true;
            break;
        }
    }
    // What the processor wrote before it ended is in the pipe; a child it left running may
    // keep writing, so only a bounded amount more is read.
    const std::size_t drain_max = read_total + 4 * command_output_max;
    while (pipe_open && read_total < drain_max) {
        const std::size_t before = read_total;
        pipe_open = read_available(reader.h, output, read_total);
        if (read_total == before) break;
    }
    result.output = output.text();
    DWORD exit_code = 0;
    ::GetExitCodeProcess(process.hProcess, &exit_code);
    result.exit_status = static_cast<int>(exit_code);
    // A program the command left running in the background goes on, as on POSIX.
    if (!result.cancelled) {
        limits.BasicLimitInformation.LimitFlags = 0;
        ::SetInformationJobObject(job.h, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    return result;
}

#else

namespace {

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
