// The CSV forms other programs write, told once from the header and the first row: a byte-order
// mark, the separator the header splits with, cells in double quotes, time columns under other
// names, ISO 8601 dates and timestamps, and a spreadsheet's date and time in one cell. Each line of such a file is rewritten into the log's
// own form (date, time, one cell per channel at the settings' separator), so that every reader
// reads it exactly as it reads a log of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

// How a row carries its instant.
enum class TimeColumns {
    date_and_time,      // 20.10.2012 and 19:07:00 in two cells, the log's own
    iso_timestamp,      // 2024-01-31T13:05:09 (or a blank for the T), "Z" or an offset optional
    iso_date,           // 2024-01-31 alone: midnight of that day
    iso_date_and_time,  // 2024-01-31 and 13:05:09 in two cells
    dotted_timestamp,   // 20.10.2012 19:07 (or 19:07:00) in one cell, as spreadsheets write it
};

struct LogForm {
    char separator = ';';      // the file's
    char log_separator = ';';  // the settings', which the rewritten lines use
    bool quoted = false;       // cells may stand in double quotes
    TimeColumns time = TimeColumns::date_and_time;
    // Rows read as they stand; only the header is put into the log's form.
    bool rows_as_they_stand() const {
        return time == TimeColumns::date_and_time && separator == log_separator && !quoted;
    }
};

// What the first lines tell. A log of the viewer's own form gets none of the forms: it is read
// exactly as it always was.
struct FormFinding {
    std::optional<LogForm> form;   // set for a file of another form that reads
    std::string header;            // then its header in the log's own form
    std::string found;             // then what was found, for the status bar
    std::string refusal;           // the message for a file that cannot be read; empty if none
};

// A line of blanks, tabs and carriage returns only: no row, and passed over when looking for one.
inline bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// header: line 1 as read (without its line end); first_row: the first line after it that is not
// blank, none when there is none, and its line number; empty_file: the file holds no byte.
FormFinding find_log_form(std::string_view header, std::optional<std::string_view> first_row,
                          unsigned long long first_row_line, bool empty_file, char settings_separator);

// The row in the log's own form; the text lies in out.
std::string_view rewrite_row(const LogForm& form, std::string_view line, std::string& out);

// Why the first line after the header that is not blank does not read as a row: "Zeile N,
// Spalte M ..." for the message of a log without a row that reads.
std::string unread_row_reason(std::string_view line, unsigned long long line_number, char separator);

}  // namespace kurvilo
