// The rows another program appended to the open log: the follow step and the End key take
// them in before they place the view at the newest row.
#pragma once

#include "logdata/records.h"

#include <optional>

namespace kurvilo {

class LogFile;

// The latest instant of the log's complete rows as the file is now. The row index is brought
// up to date first, as every reader of it does: it reads on from its indexed end, or indexes a
// rewritten or shrunk file again, and carries the latest instant of its reads. While a drawing
// reads the index, it stays as it is, and the rows after its last block are read. A last line
// without line feed is still being written and does not count. None when no row has a readable
// date.
std::optional<Instant> latest_row_instant(LogFile& log, char separator);

// What a look at the open log's file found.
enum class AppendedRows {
    taken_in,     // last_instant is up to date (also when nothing was appended)
    another_log,  // the file at the log's path begins with another header than the log was
                  // opened with: it is another log, to be opened as such; nothing was taken in
};

// Raises last_instant to the newest row the log gained; after the file shrank or was rewritten
// it is the newest row the file holds now. Does nothing without an open log.
AppendedRows take_in_appended_rows(LogState& log, char separator);

}  // namespace kurvilo
