// Reading on from the row index's end. The index is extended exactly as the readers that
// search it extend it, so the next search finds it current.
#include "logdata/appended_rows.h"

#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"

#include <algorithm>

namespace kurvilo {

std::optional<Instant> latest_appended_instant(LogFile& log, char separator) {
    RowIndex& index = log.row_index();
    if (!index.matches(log, separator)) {
        index.start(separator);
        log.rewind();
    } else {
        log.seek(index.indexed_end());
    }
    // Instants as the chart reads them (before decimal commas are translated); the header and
    // lines without a date read as -1.
    Instant latest = -1;
    for (;;) {
        const LineRead read = log.read_line();
        if (read.reached_end) break;
        const Instant instant = row_instant(read.text, separator);
        index.add(read, instant);
        latest = std::max(latest, instant);
    }
    index.finish(log);
    if (latest < 0) return std::nullopt;
    return latest;
}

void take_in_appended_rows(LogState& log, char separator) {
    if (!log.log_file) return;
    if (const std::optional<Instant> latest = latest_appended_instant(*log.log_file, separator))
        log.last_instant = std::max(log.last_instant, *latest);
}

}  // namespace kurvilo
