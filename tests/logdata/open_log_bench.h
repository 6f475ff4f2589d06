// A bench for the log data tests: a scratch folder for log files, an application state, a
// recording host, and seams that count the settings saves of closing.
#pragma once

#include "logdata/records.h"
#include "shell/log_opening.h"
#include "support/fake_host.h"
#include "support/portable.h"
#include "support/scratch_dir.h"

#include <string>

namespace kurvilo::test {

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
