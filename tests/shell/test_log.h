// A small log written to a fresh temporary file and opened, so that the shell sees an open log.
#pragma once

#include "logdata/log_open.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kurvilo::test {

inline std::string write_temp_file(const std::string& name, const std::string& content) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("kurvilo_shell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
}

// Channels T1, T2, ... with the unit "degC", two rows an hour apart on 12.01.2026.
inline std::string log_with_channels(int count) {
    std::string header = "Datum;Zeit";
    std::string row0 = "12.01.2026;00:00:00";
    std::string row1 = "12.01.2026;01:00:00";
    for (int i = 1; i <= count; ++i) {
        header += ";T" + std::to_string(i) + "#000000FF#1#degC";
        row0 += ";" + std::to_string(i);
        row1 += ";" + std::to_string(i + 1);
    }
    return header + "\n" + row0 + "\n" + row1 + "\n";
}

inline void open_test_log(AppState& state, FakeHost& host, int channel_count) {
    open_log(state, host, write_temp_file("log.csv", log_with_channels(channel_count)), LogSeams{});
    ASSERT_NE(state.log.log_file, nullptr);
    ASSERT_EQ(state.log.channel_count, channel_count);
}

}  // namespace kurvilo::test
