// The exact-parse limit of the range scan: what reading every row takes when nothing is built.
// On the given threads it reads the scan's parts with the log's own reader (block reads, memchr
// for line ends), turns each date and time into an instant with the scan's local-time
// conversion, parses every cell with from_chars, and keeps only a sum, so that no work can be
// dropped. Beside it, a plain loop of memchr and from_chars over the same cells on one thread:
// the limit reader should take at most 1.5 times as long.
#pragma once

#include "logdata/log_file.h"

#include <string>

namespace kurvilo {

// The sum of every row's instant and cells, read on threads threads.
double limit_read(LogFile& log, unsigned threads);

// The sum of every row's cells after the date and time, in one loop over the file's bytes.
double plain_cell_loop(const std::string& path);

}  // namespace kurvilo
