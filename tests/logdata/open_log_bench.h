// A bench for the log data tests: a scratch folder for log files, an application state, a
// recording host, and seams that count the settings saves of closing.
#pragma once

#include "logdata/log_open.h"
#include "logdata/records.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <ctime>
#include <string>

namespace kurvilo::test {

inline Instant local_instant(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct LogBench {
    LogBench() {
        seams.save_settings = [this](AppState&, Host&) { ++settings_saves; };
    }

    // Writes a log and opens it.
    void open(const std::string& content, const std::string& name = "log.csv") {
        path = dir.file(name);
        write_file(path, content);
        open_log(app, host, path, seams);
    }

    ScratchDir dir;
    std::string path;
    AppState app;
    FakeHost host;
    LogSeams seams;
    int settings_saves = 0;
};

}  // namespace kurvilo::test
