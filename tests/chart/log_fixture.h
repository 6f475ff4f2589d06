// A log written to a temporary file and opened the way the viewer opens it, for the tests that
// read rows: the curves, the export and the benchmark's checks.
#pragma once

#include "logdata/records.h"
#include "shell/log_opening.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kurvilo::test {

// A folder of this test process alone (the same tests may run in other build folders at once),
// removed when the process ends.
struct ProcessTempFolder {
    ProcessTempFolder()
        : path(std::filesystem::path(testing::TempDir()) /
               ("kurvilo-chart-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path);
    }
    ~ProcessTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

inline const std::filesystem::path& process_temp_folder() {
    static const ProcessTempFolder folder;
    return folder.path;
}

inline std::filesystem::path temp_log_path(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    return process_temp_folder() /
           (std::string(test->test_suite_name()) + "." + test->name() + "." + name);
}

inline void write_text(const std::filesystem::path& path, const std::string& text,
                       std::ios::openmode mode = std::ios::trunc) {
    std::ofstream out(path, std::ios::binary | mode);
    out << text;
}

// Writes text as a log and opens it with no settings and no import filters.
inline std::filesystem::path open_fixture_log(AppState& app, FakeHost& host, const std::string& text,
                                              const std::string& name = "log.csv") {
    const std::filesystem::path path = temp_log_path(name);
    write_text(path, text);
    open_log(app, host, path.string(), LogSeams{});
    return path;
}

}  // namespace kurvilo::test
