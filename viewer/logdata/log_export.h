// "&Daten exportieren": the rows of a span of time with the visible channels' cells, written as
// a log of the viewer's own format. The header carries every attribute of those channels, and
// the cells are copied as they stand in the log (same separator, same decimal form), so the
// file opens again in the viewer with the same curves, and in a spreadsheet.
#pragma once

#include "logdata/records.h"
#include "platform/safe_writer.h"

#include <cstdio>
#include <optional>
#include <string>

namespace kurvilo {

// The header line: "Datum", "Zeit" and one cell per visible channel with name, colour,
// visibility, unit, line style and offset, ended by a line feed (UTF-8).
std::string export_header(const LogState& log, char separator);

// Writes the header and every row of the open log whose instant lies from `from` to `to`
// (both included), in file order, so rows out of order are kept where they stand. Returns the
// number of rows, or none when a write failed.
std::optional<long> write_rows(AppState& app, std::FILE* out, Instant from, Instant to);

enum class RowExportOutcome { written, no_rows, not_written };

struct RowExportResult {
    RowExportOutcome outcome = RowExportOutcome::not_written;
    long rows = 0;
    WriteResult write;  // why, when not written
};

// The same into the file at path, replaced only once complete. A span without rows writes
// nothing (a log without rows would not open again).
RowExportResult export_rows(AppState& app, const std::string& path, Instant from, Instant to);

// The path names the open log (the user's file or the converter's output): writing there would
// replace the rows outside the span.
bool is_open_log(const LogState& log, const std::string& path);

}  // namespace kurvilo
