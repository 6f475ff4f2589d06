// Opening and closing a log: the header with its channel cells, the channel table, the title,
// and the range scan that follows. Fitting the view to the log is the caller's (shell/log_opening.h).
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "logdata/span_and_extremes.h"
#include "platform/host.h"

#include <optional>
#include <string>

namespace kurvilo {

// Makes the file at path the open log; on any failure no log is open afterwards. Returns what
// the range scan found when the view is to show the whole recording: for any log other than
// the one the settings recorded (whose view they hold).
std::optional<RowScan> open_log_file(AppState& state, Host& host, const std::string& path, const LogSeams& seams);

// The file at path opens as a log: its form reads and one of its first rows has an instant.
bool file_reads_as_log(const std::string& path, char separator);

// Releases the open log (writing the settings file first); also called when none is open.
void close_log(AppState& state, Host& host, const LogSeams& seams);

}  // namespace kurvilo
