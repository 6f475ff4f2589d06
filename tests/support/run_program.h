// Runs a built program as a user would: in a given folder, standard input from the null
// device, standard output captured. POSIX forks and execs; Windows uses CreateProcess with a
// command line quoted as the C runtime splits it again.
#pragma once

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace kurvilo::test {

// Both versions of run_program go the same way: make a pipe, start the child with the write end as
// its standard output, close the parent's own write end, read until the pipe reports its end, then
// collect the exit status. The order matters, since the read loop ends only once no process holds
// the write end. A status of -1 means no exit status was obtained, which keeps it apart from a
// program's own -1, seen as 255.
struct ProgramRun {
    int status = -1;  // the exit status's low byte, as a POSIX shell shows it (255 for -1)
    std::string output;  // standard output, or why the program could not be started
};

#ifdef _WIN32

inline std::wstring wide(const std::string& utf8) {
    // The first call only measures. With an explicit length no terminator is counted, so out gets
    // exactly the converted units.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// One argument in double quotes; backslashes before a quote are doubled, the quote escaped.
inline std::wstring quoted_argument(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A quote after n backslashes gets 2n + 1 of them: a\"b has n = 1 and becomes a\\\"b.
        // Before other characters backslashes stay single, so C:\dir keeps its form.
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::string& folder) {
    ProgramRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) {
        run.output = "CreatePipe failed: error " + std::to_string(GetLastError());
        return run;
    }
    // Both ends were created inheritable; the child needs only the write end.
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE null_input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    OPEN_EXISTING, 0, nullptr);

    std::wstring command_line = quoted_argument(wide(program));
    for (const std::string& arg : args) command_line += L" " + quoted_argument(wide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = null_input;
    startup.hStdOutput = write_end;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const std::wstring program_w = wide(program);
    const std::wstring folder_w = wide(folder);
    // CreateProcessW may write into the command line, hence the mutable buffer.
    const bool started = CreateProcessW(program_w.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, folder_w.c_str(), &startup, &process);
    if (!started) run.output = "CreateProcess failed: error " + std::to_string(GetLastError());
    CloseHandle(write_end);
    CloseHandle(null_input);
    if (started) {
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(read_end, chunk, sizeof chunk, &got, nullptr) && got > 0) run.output.append(chunk, got);
        // Waiting comes after reading: a child blocked on a full pipe would never exit.
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        // An exit code of 0xFFFFFFFF (-1) becomes 255.
        run.status = static_cast<int>(code & 0xFF);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(read_end);
    return run;
}

#else

inline ProgramRun run_program(const std::string& program, const std::vector<std::string>& args,
                              const std::string& folder) {
    ProgramRun run;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return run;
    const pid_t pid = fork();
    if (pid == 0) {
        // _exit leaves the stdio buffers copied from the parent unflushed. A relative program path
        // is resolved from this folder, as execv runs after chdir.
        if (chdir(folder.c_str()) != 0) _exit(127);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, STDIN_FILENO);
        dup2(pipe_fds[1], STDOUT_FILENO);
        close(pipe_fds[0]);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipe_fds[1]);
    char chunk[4096];
    for (ssize_t n; (n = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) run.output.append(chunk, static_cast<std::size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit status and gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#endif

}  // namespace kurvilo::test
