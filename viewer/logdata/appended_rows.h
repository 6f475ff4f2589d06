// The rows another program appended to the open log since its row index was built: the follow
// step and the End key read them before they place the view at the newest row.
#pragma once

#include "logdata/records.h"

#include <optional>

namespace kurvilo {

class LogFile;

// Reads the complete rows after the row index's end (the whole file when it was rewritten or
// shrunk, as every index reader does), takes them into the index and returns the latest of
// their instants. None when no complete row with a readable date came. A last line without
// line feed is still being written and is left for the next call.
std::optional<Instant> latest_appended_instant(LogFile& log, char separator);

// Raises last_instant to the newest appended row; does nothing without an open log.
void take_in_appended_rows(LogState& log, char separator);

}  // namespace kurvilo
