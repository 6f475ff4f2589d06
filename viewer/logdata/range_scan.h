// The range scan: one pass over the open log for its first and last instant and the extremes of
// all values; it builds the row index on the way. Fitting the view to them is the chart's.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "logdata/span_and_extremes.h"
#include "platform/host.h"

#include <optional>
#include <string>

namespace kurvilo {

// Sets the log's first and last instant and returns what the scan found. None without an open
// log; a log without data rows is closed with a message, and none is returned.
std::optional<RowScan> scan_range(AppState& state, Host& host, const LogSeams& seams);

// The rows' results from the kept index when it fits the log as it is now, else from a scan,
// which is then kept.
RowScan scan_log_rows(LogFile& file, int channel_count, char separator, const LogSeams& seams);

// The message for a log without a row that reads: the Part's words, and why the first line
// after the header that is not blank does not read. The file is rewound.
std::string no_rows_message(LogFile& file, char separator);

}  // namespace kurvilo
