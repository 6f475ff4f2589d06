// The row index, its summaries and the range scan's results kept in the per-user temporary
// folder between openings of a log, so that reopening an unchanged log need not read it again
// and a grown one is read on from where it ended. A kept file is checked against the log's
// path, size, times and time zone; a grown log's kept bytes are checked after the first picture
// is drawn from them. One that is damaged or foreign is passed over, never trusted.
#pragma once

#include "logdata/span_and_extremes.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace kurvilo {

class LogFile;

// A kept index taken for a log that grew, before its kept bytes were checked: what the check
// needs, and what to write back once they are found unchanged.
struct UnverifiedKept {
    std::string kept_path;
    std::uint64_t end = 0;        // the kept part of the log
    std::uint64_t content = 0;    // the hash of its bytes when it was kept (kept_bytes_hash)
    std::uint64_t grown_to = 0;   // where the index ended after the rows appended were read on
    int channel_count = 0;
    char separator = ';';
    RowScan found;                // the scan's results with those rows
    // The view the opening fitted to found, if it did, as the first picture showed it.
    std::optional<ViewSnapshot> fitted_view;
};

// The kept file of the log at log_path: in the private temporary folder (made if need be),
// named by a hash of the path. None when there is no such folder.
std::optional<std::string> kept_index_path(const std::string& log_path);

// The scan's results for log as it is now, from the kept file at kept_path: the index and the
// summaries are taken into log, and rows appended since are read on (the file having grown);
// the kept bytes of a grown log are then left to be checked (log.unverified_kept). None when the kept file is missing, damaged, written for another file or for this one before
// it was changed; log's index is then untouched.
std::optional<RowScan> take_kept_index(LogFile& log, const std::string& kept_path, int channel_count,
                                       char separator);

// The hash of the first end bytes of the log a kept file records, read through reader on the
// calling thread; none when stop was set meanwhile, 0 when the bytes could not all be read.
std::optional<std::uint64_t> kept_bytes_hash(LogFile& reader, std::uint64_t end, const std::atomic<bool>& stop);

// After the check found checked's bytes unchanged: writes the kept file again when the rows read
// on are worth it and the index is still as it was taken.
void keep_checked_index(LogFile& log, const UnverifiedKept& checked);

// Writes log's index, summaries and the scan's results to kept_path (under another name first,
// then renamed over it). Nothing is written when they would take more than 2 % of the log, nor
// while the kept bytes the index stands on are not checked.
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
