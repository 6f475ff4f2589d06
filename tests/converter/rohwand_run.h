// Helpers of the end-to-end runs of the built rohwand: scratch copies of fixture folders, files
// read and written as bytes, and runs with standard output captured (and standard error, where
// the warnings go, when asked).
#pragma once

#include "support/portable.h"
#include "support/run_program.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rohwand_test {

namespace fs = std::filesystem;

inline const fs::path data_dir = ROHWAND_TEST_DATA;

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct RunResult {
    int status;
    std::string console;    // standard output
    std::string warnings;   // standard error, when captured
};

inline RunResult run(const fs::path& dir, const std::vector<std::string>& args) {
    const kurvilo::test::ProgramRun r = kurvilo::test::run_program(ROHWAND_PROGRAM, args, dir.string());
    return {r.status, r.output, ""};
}

// The run with its standard error in a file beside `dir`: the child inherits this process's
// standard error, which points there for the time of the run.
inline RunResult run_with_warnings(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path file = dir.string() + ".stderr";
    RunResult r{};
#ifdef _WIN32
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE handle = CreateFileW(file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE saved = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, handle);
    r = run(dir, args);
    SetStdHandle(STD_ERROR_HANDLE, saved);
    CloseHandle(handle);
#else
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int saved = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
    r = run(dir, args);
    dup2(saved, STDERR_FILENO);
    close(saved);
#endif
    r.warnings = read_file(file);
    fs::remove(file);
    return r;
}

// A scratch copy of a fixture folder ("" for an empty one), fresh for every use and removed when
// the program ends; its name is unique, as other builds may run these tests at the same time.
inline fs::path scratch(const std::string& fixture) {
    static struct Root {
        fs::path path;
        Root() : path(kurvilo::test::make_scratch_folder("rohwand_run_")) {}
        ~Root() { fs::remove_all(path); }
    } root;
    static int uses = 0;
    const fs::path dir = root.path / std::to_string(++uses);
    fs::create_directories(dir);
    if (!fixture.empty()) fs::copy(data_dir / fixture, dir, fs::copy_options::recursive);
    return dir;
}

}  // namespace rohwand_test
