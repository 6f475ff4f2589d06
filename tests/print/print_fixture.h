// Logs written to a fresh folder per test and opened the way the viewer opens them, for the
// printing and report tests.
#pragma once

#include "base/local_time.h"
#include "logdata/records.h"
#include "shell/log_opening.h"
#include "support/fake_host.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace kurvilo::test {

inline Instant local(int year, int month, int day, int hour, int minute, int second = 0) {
    return instant_from_local(year, month, day, hour, minute, second).value_or(before_every_instant);
}

// Writes text as a log in the folder and opens it with no settings and no import filters.
// Where a report lands: in_temp, the temporary folder's file, and on Windows the file of that
// name in the app-data folder's "kurvilo" (LOCALAPPDATA set to app_data by the test).
inline std::string report_place(const std::string& in_temp, const ScratchDir& app_data) {
#ifdef _WIN32
    return app_data.file("kurvilo/" + in_temp.substr(in_temp.find_last_of("\\/") + 1));
#else
    (void)app_data;
    return in_temp;
#endif
}

inline void open_log_text(AppState& app, FakeHost& host, const ScratchDir& folder, const std::string& text,
                          const std::string& name = "log.csv") {
    const std::string path = folder.file(name);
    write_file(path, text);
    open_log(app, host, path, LogSeams{});
    ASSERT_NE(app.log.log_file, nullptr) << text;
}

}  // namespace kurvilo::test
