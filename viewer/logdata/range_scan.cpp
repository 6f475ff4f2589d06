// The range scan of the open log: first and last instant, one minimum and one maximum over all
// cells of all channels (found by the row pass), from the kept index where it still fits.
#include "logdata/range_scan.h"

#include "logdata/kept_index.h"
#include "logdata/log_file.h"
#include "logdata/log_form.h"
#include "logdata/log_open.h"

namespace kurvilo {

// Finds the span and extremes of the open log and turns away one without a readable row.
// scan_range resets the bounds and gets its result through scan_log_rows, from the kept index or a
// fresh scan. With no rows found, no_rows_message rereads the lines from the start to give a
// reason, and the log is closed. Otherwise the instants go into the state and the whole result
// back to the caller.
RowScan scan_log_rows(LogFile& file, int channel_count, char separator, const LogSeams& seams) {
    const std::optional<std::string> kept = seams.kept_index_path ? seams.kept_index_path(file.path()) : std::nullopt;
    if (kept) {
        if (const std::optional<RowScan> taken = take_kept_index(file, *kept, channel_count, separator)) return *taken;
    }
    const RowScan found = scan_rows(file, channel_count, separator, scan_threads_for(file.file_size()));
    file.unverified_kept.reset();  // a fresh index
    if (kept && found.rows > 0) keep_index(file, *kept, channel_count, separator, found);
    return found;
}

std::string no_rows_message(LogFile& file, char separator) {
    std::string message = "In der Datei sind keine Daten enthalten!";
    file.rewind();
    if (file.read_line().reached_end) return message;
    for (unsigned long long line = 2;; ++line) {
        const LineRead read = file.read_line();
        const bool blank = is_blank_line(read.text);
        if (read.reached_end && blank) break;
        if (blank) continue;
        if (read.reached_end) {
            message += "\nZeile " + std::to_string(line) + " endet ohne Zeilenumbruch und wird nicht gelesen.";
        } else {
            message += "\nKeine Zeile ist lesbar: " + unread_row_reason(read.text, line, separator) + ".";
        }
        break;
    }
    file.rewind();
    return message;
}

std::optional<RowScan> scan_range(AppState& state, Host& host, const LogSeams& seams) {
    if (!state.log.log_file) return std::nullopt;
    reset_log_bounds(state.log);
    LogFile& file = *state.log.log_file;
    host.set_status_text("Minima/Maxima werden gesucht, bitte warten!");
    const char separator = static_cast<char>(state.settings.separator);
    const RowScan found = scan_log_rows(file, state.log.channel_count, separator, seams);
    if (found.rows == 0) {
        // The message is built before close_log, since file refers to the object that state.log
        // owns.
        host.message_box(no_rows_message(file, separator), "Fehler");
        close_log(state, host, seams);
        return std::nullopt;
    }
    state.log.first_instant = found.first;
    state.log.last_instant = found.last;
    ViewState& view = state.view;
    // Only an exact zero is replaced; other scales stay as they were.
    if (view.value_range == 0) view.value_range = 1.0f;
    if (view.seconds_per_pixel == 0) view.seconds_per_pixel = 1.0;
    host.invalidate();
    return found;
}

}  // namespace kurvilo
