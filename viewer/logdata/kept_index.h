// The row index, its summaries and the range scan's results kept in the per-user temporary
// folder between openings of a log, so that reopening an unchanged log need not read it again
// and a grown one is read on from where it ended. A kept file is checked against the log's
// path, size, modification time and the fingerprints of its first bytes and of the bytes at
// the end of the indexed part; one that is damaged or foreign is passed over, never trusted.
#pragma once

#include "logdata/span_and_extremes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kurvilo {

class LogFile;

// The kept file of the log at log_path: in the private temporary folder (made if need be),
// named by a hash of the path. None when there is no such folder.
std::optional<std::string> kept_index_path(const std::string& log_path);

// The scan's results for log as it is now, from the kept file at kept_path: the index and the
// summaries are taken into log, and rows appended since are read on (the file having grown).
// None when the kept file is missing, damaged, written for another file or for this one before
// it was changed; log's index is then untouched.
std::optional<RowScan> take_kept_index(LogFile& log, const std::string& kept_path, int channel_count,
                                       char separator);

// Writes log's index, summaries and the scan's results to kept_path (under another name first,
// then renamed over it). Nothing is written when they would take more than 2 % of the log.
void keep_index(LogFile& log, const std::string& kept_path, int channel_count, char separator,
                const RowScan& found);

// Kept files not used (written or taken) for this long are removed, and beyond this many bytes
// in all, the least recently used.
inline constexpr std::int64_t kept_unused_s = 30LL * 86400;
inline constexpr std::uint64_t most_kept_bytes = std::uint64_t{1} << 30;

// Removes the kept files in the temporary folder not used for expiry_s seconds (as the
// temporary logs are removed) or for kept_unused_s, whichever is shorter, and then the least
// recently used ones beyond most_kept_bytes.
void purge_kept_indexes(std::int64_t expiry_s);

}  // namespace kurvilo
