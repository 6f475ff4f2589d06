// A small log written to a fresh temporary file and opened, so that the shell sees an open log.
#pragma once

#include "shell/log_opening.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace kurvilo::test {

// A scratch folder of this test process, removed when it ends; one folder in it per test.
inline std::string write_temp_file(const std::string& name, const std::string& content) {
    static const ScratchDir process_folder;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path folder =
        std::filesystem::path(process_folder.path()) / (std::string(test->test_suite_name()) + "." + test->name());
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

// A log that another program writes while it is shown: rows a minute apart from 12.01.2026
// 00:00 on, channel A (red) and B (blue), each row's value following from its number so that
// consecutive rows lie at different heights; the next row is always half written.
struct GrowingLog {
    std::string path;
    int rows = 0;
    std::string pending;  // the half-written next row, still without its line feed

    static std::string row(int n) {
        char text[64];
        std::snprintf(text, sizeof text, "%02d.01.2026;%02d:%02d:00;%d;%d\n", 12 + n / 1440, n / 60 % 24, n % 60,
                      n % 10 * 5, 50 - n % 10 * 5);
        return text;
    }
    static double value(int n) { return n % 10 * 5; }

    std::string initial(int count) {
        std::string text = "Datum;Zeit;A#000000FF#1#degC;B#00FF0000#1#degC\n";
        for (; rows < count; ++rows) text += row(rows);
        return text;
    }
    // Completes the pending row, appends count - 1 more and starts the next one.
    void append(int count) {
        std::string text = row(rows++).substr(pending.size());
        for (int i = 1; i < count; ++i) text += row(rows++);
        const std::string next = row(rows);
        pending = next.substr(0, next.size() / 2);
        std::ofstream(path, std::ios::app | std::ios::binary) << text << pending;
    }
};

}  // namespace kurvilo::test
