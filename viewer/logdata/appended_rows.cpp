// Taking in appended rows through the row index: the index reads on from its end, so a follow
// step costs the appended rows, however long the log is.
#include "logdata/appended_rows.h"

#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"

#include <algorithm>

namespace kurvilo {

std::optional<Instant> latest_row_instant(LogFile& log, char separator) {
    // Leaves the log at the start of the index's last block, or at its first line.
    const bool from_first_line = seek_read_for_instant(log, after_every_instant, separator) == 0;
    const RowIndex& index = log.row_index();
    // Instants as the chart reads them (before decimal commas are translated); the header and
    // lines without a date are passed over. The index holds the latest instant of its reads, unless a
    // drawing holds it as it was and the file was rewritten since: every line is then read.
    const bool in_use = log.index_in_use();
    Instant latest = in_use && from_first_line ? before_every_instant : index.latest();
    // Otherwise the index has read on to the end of the file: only a line still being written
    // follows. While a drawing holds it, the lines from its last block on are read.
    if (!in_use) log.seek(index.indexed_end());
    for (;;) {
        const LineRead read = log.read_line();
        if (read.reached_end) break;
        if (const std::optional<Instant> t = row_instant(read.text, separator)) latest = std::max(latest, *t);
    }
    if (latest == before_every_instant) return std::nullopt;
    return latest;
}

AppendedRows take_in_appended_rows(LogState& log, char separator) {
    if (!log.log_file) return AppendedRows::taken_in;
    LogFile& file = *log.log_file;
    // A shrunk, rewritten or replaced file no longer holds the rows the last instant came from:
    // it is what the file holds now, even when that lies before it (rows may be unsorted).
    const bool in_use = file.index_in_use();
    const bool replaced = !in_use && file.reopen_if_replaced();
    if (replaced) file.row_index().start(separator);  // indexed again, from the new file's first line
    // Other channels: the channel table does not fit its rows. A header still being written
    // is not known yet and changes nothing.
    if (log.header && !in_use) {
        const std::optional<std::string> header = file.first_line();
        if (header && *header != *log.header) return AppendedRows::another_log;
    }
    const bool rewritten = replaced || (!in_use && !file.row_index().matches(file, separator));
    const std::optional<Instant> latest = latest_row_instant(file, separator);
    if (!latest) return AppendedRows::taken_in;
    log.last_instant = rewritten ? *latest : std::max(log.last_instant, *latest);
    return AppendedRows::taken_in;
}

}  // namespace kurvilo
