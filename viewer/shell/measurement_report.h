// "&Messe Werte": a short text report about the instant under the context-menu point (that
// instant, the first row at or after it with its row number, and the value of every visible
// channel in that row), written to a file and handed to the desktop's text program.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

#include <optional>
#include <string>

namespace kurvilo {

// What the report shows for a channel whose cell holds no number.
inline constexpr double report_value_without_number = 1234.56;


// The report for the clicked instant (UTF-8, lines ended by "\n"); empty without an open log.
// When no row lies at or after the instant, the report says so after its first line.
std::string measurement_report_text(AppState& app, Instant clicked);

// Writes the report into the temporary folder, named after the executable: its name from the
// last "." of the file name on replaced by "_tmp.txt" ("_tmp.txt" appended to a name without
// one). Each use overwrites it. Gives the path written; none when it could not be created.
std::optional<std::string> write_report_file(const std::string& executable_path, const std::string& text);

// The command: the report for the instant at zoom_anchor_x, opened with the desktop's program
// for text files. Without an open log, or when no file can be created, nothing happens.
void write_measurement_report(AppState& app, Host& host, int zoom_anchor_x, const std::string& executable_path);

}  // namespace kurvilo
