// A log written to a temporary file and opened the way the viewer opens it, for the tests that
// read rows: the curves, the export and the benchmark's checks.
#pragma once

#include "logdata/log_open.h"
#include "logdata/records.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kurvilo::test {

inline std::filesystem::path temp_log_path(const std::string& name) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string stem = std::string(test->test_suite_name()) + "." + test->name() + "." + name;
    return std::filesystem::path(testing::TempDir()) / stem;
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
