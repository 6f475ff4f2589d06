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
    Instant first = std::numeric_limits<Instant>::max();
    Instant last = 0;
    float minimum = 1e10f;  // single precision, as the scan compares values
    float maximum = -1e10f;
    long rows = 0;
    bool any_value = false;  // a cell held a valid number
};

// Reads the log from its first line to its end in `parts` parts (1: all on this thread) and
// rebuilds its row index; leaves it rewound.
RowScan scan_rows(LogFile& log, int channel_count, char separator, unsigned parts);

// Reads on from the end of the log's row index to the end of the file, extending the index:
// what a scan of the whole file finds, merged into found (the scan of the indexed part).
void scan_rest(LogFile& log, int channel_count, char separator, RowScan& found);

// How many parts a file of this size is read in on this machine.
unsigned scan_parts_for(std::uint64_t file_size);

}  // namespace kurvilo
