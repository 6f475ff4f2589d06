// The measurement report: the row search through the row index (with the row number a read
// from the first line counts), the report lines in their fixed formats, and the report file.
#include "shell/measurement_report.h"

#include "base/fraction_text.h"
#include "base/local_time.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/private_folder.h"
#include "shell/view_navigation.h"

#include <cstdio>
#include <string_view>

namespace kurvilo {

namespace {

constexpr std::string_view report_suffix = "_tmp.txt";
constexpr std::string_view report_fallback_name = "kurvilo_tmp.txt";
constexpr const char* no_row_line = "keine Zeile zu oder nach diesem Zeitpunkt gefunden\n";

template <typename... Args>
std::string formatted(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// fraction: "" or the fraction's point and digits.
std::string dated_line(const char* label, Instant instant, const std::string& fraction) {
    const LocalTime t = local_time_of(instant);
    return formatted("%s %02d.%02d.%04d %02d:%02d:%02d%s\n", label, t.day, t.month, t.year, t.hour, t.minute,
                     t.second, fraction.c_str());
}

struct FoundRow {
    std::string text;
    Instant instant = 0;
    unsigned long long number = 0;  // lines after the header up to this one, blank lines included
};

// The first row whose instant is at or after t, in file order. The row index skips the blocks
// that lie wholly before t and tells how many lines they hold, so the row and its number are
// those of a read from the first line. A last line without line feed is read as well: the
// report reads lines until the end of the log, the last one included.
std::optional<FoundRow> find_row_at_or_after(LogFile& file, Instant t, char separator) {
    std::uint64_t next_read = seek_read_for_instant(file, t, separator);
    if (next_read == 0) {
        if (file.read_line().reached_end) return std::nullopt;  // the header
        next_read = 1;
    }
    for (;; ++next_read) {
        const LineRead read = file.read_line();
        if (read.reached_end && read.text.empty()) return std::nullopt;
        const std::optional<Instant> instant = row_instant(read.text, separator);
        if (instant && *instant >= t) return FoundRow{std::string(read.text), *instant, next_read};
        if (read.reached_end) return std::nullopt;
    }
}

// One line per visible channel, in table order, from the row's cells; the list ends where the
// row runs out of cells. Invalid cells show the number their text begins with.
std::string channel_lines(const LogState& log, const std::string& row, char separator) {
    std::string lines;
    CellWalker cells(row, separator);
    if (!cells.has_next()) return lines;
    cells.next_cell();  // the time
    for (int i = 0; i < log.channel_count; ++i) {
        if (!cells.has_next()) break;
        const std::string_view cell = cells.next_cell();
        const Channel& channel = log.channels[static_cast<std::size_t>(i)];
        if (channel.visible == 0) continue;
        double value = report_value_without_number;
        cell_number(cell, decimal_commas(separator), value);
        lines += formatted("%s = %lf %s\n", channel.name.c_str(), value, channel.unit.c_str());
    }
    return lines;
}

// Lines end in "\n" on POSIX and in CR LF on Windows, whose text is Windows-1252 where it fits.
bool write_report(const std::string& path, const std::string& text) {
#ifdef _WIN32
    return static_cast<bool>(write_text_file(path, text));
#else
    return static_cast<bool>(write_file_bytes(path, text));
#endif
}

}  // namespace

std::string measurement_report_text(AppState& app, Instant clicked) {
    LogState& log = app.log;
    if (!log.log_file) return {};
    const char separator = static_cast<char>(app.settings.separator);
    std::string text = dated_line("geklickt", clicked, millisecond_text(clicked));
    const std::optional<FoundRow> row = find_row_at_or_after(*log.log_file, clicked, separator);
    if (!row) return text + no_row_line;
    text += dated_line("gefunden", row->instant, fraction_text(row->instant));
    text += formatted("in Zeile Nr: %llu\n", row->number);
    text += std::string(28, '=') + "\n";
    return text + channel_lines(log, row->text, separator);
}

std::optional<std::string> write_report_file(const std::string& executable_path, const std::string& text) {
    const std::string_view executable_name = file_name_of(executable_path);
    const std::string name = executable_name.empty()
                                 ? std::string(report_fallback_name)
                                 : with_ending_for_extension(executable_name, report_suffix);
    // Only a folder no one else can write to, so no planted link redirects the report; never the
    // program's folder, which may be a system folder when the viewer runs as root. Windows
    // keeps it in %LOCALAPPDATA%\\kurvilo.
    const std::optional<std::string> folder = private_kept_folder(true);
    if (!folder) return std::nullopt;
    const std::string kept = join_path(*folder, name);
    if (write_report(kept, text)) return kept;
    return std::nullopt;
}

void write_measurement_report(AppState& app, Host& host, int zoom_anchor_x, const std::string& executable_path) {
    if (!app.log.log_file) return;
    const Instant clicked = instant_at_client_x(app.view, host.client_width(), zoom_anchor_x);
    const std::string text = measurement_report_text(app, clicked);
    if (const std::optional<std::string> path = write_report_file(executable_path, text)) host.open_document(*path);
}

}  // namespace kurvilo
