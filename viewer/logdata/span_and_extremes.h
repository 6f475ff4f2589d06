// One pass over every row of the open log for the range scan: the span of the instants, the
// extremes of all values, and the row index on the way. Large files are read in parts on
// several threads, split where lines end, with the same result as one pass from the first line.
#pragma once

#include "logdata/records.h"

#include <cstdint>
#include <limits>

namespace kurvilo {

class LogFile;

struct RowScan {
    // Above every instant: the 2147483647 the log's bounds start with lies in January 2038 and
    // would become the start of any later recording.
    Instant first = after_every_instant;
    Instant last = before_every_instant;
    float minimum = 1e10f;  // single precision, as the scan compares values
    float maximum = -1e10f;
    long rows = 0;
    bool any_value = false;  // a cell held a valid number
};

// Reads the log from its first line to its end on this many threads (1: all on this one) and
// rebuilds its row index; leaves it rewound.
RowScan scan_rows(LogFile& log, int channel_count, char separator, unsigned threads);

// Reads on from the end of the log's row index to the end of the file, extending the index (in
// parts on several threads when the rest is large): what a scan of the whole file finds,
// merged into found (the scan of the indexed part). Leaves the log rewound.
void scan_rest(LogFile& log, int channel_count, char separator, RowScan& found);

// How many threads read this many bytes of a log: the cores the process may use, for a
// large enough share.
unsigned scan_threads_for(std::uint64_t bytes);

}  // namespace kurvilo
