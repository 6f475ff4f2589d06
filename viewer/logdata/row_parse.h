// Reading the cells of a log row: the row's instant from its date and time, the cell walker and
// the numbers of value cells, each with exactly the results of the C library conversions the
// log format is defined by, but without their cost.
#pragma once

#include "logdata/records.h"

#include <optional>
#include <string_view>

namespace kurvilo {

// Date and time fields as sscanf(line, "%d.%d.%d<sep>%d:%d:%d", ...) leaves them in fields
// that were 0 before: a field whose number cannot be read stays 0, and so do all after it.
struct RowDateTime {
    int day = 0;
    int month = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // After the seconds: the fraction of "hh:mm:ss.f" (or ",f" where the separator is not a
    // comma), 1 to 9 digits cut to the microsecond; a fraction that is not one makes the row's
    // time unreadable.
    int microsecond = 0;
    bool bad_fraction = false;
};

// commas_as_points: read every "," as "." (the range scan translates decimal commas before it
// reads the date; the other readers read the date first).
RowDateTime scan_row_date_time(std::string_view line, char separator, bool commas_as_points = false);

// The row's instant: its date and time as local time; none when the date or the time cannot be
// read or the date lies outside the years 1900 to 9999.
std::optional<Instant> row_instant(std::string_view line, char separator, bool commas_as_points = false);

// Both instants a row can have: as the readers read it, and as the range scan reads it after
// translating decimal commas (they differ only where a comma stands in place of a date's point).
struct RowInstants {
    std::optional<Instant> plain;
    std::optional<Instant> translated;
};
RowInstants row_instants(std::string_view line, char separator);

// Decimal commas are read as points unless the separator is itself a comma.
constexpr bool decimal_commas(char separator) { return separator != ','; }

// The cell walker of all log readers. It starts on the date cell (the line cut at its first
// separator); each next_cell() moves to the following cell: once to the time cell, then once
// per channel. Past the end of the line it yields empty cells.
class CellWalker {
public:
    CellWalker(std::string_view line, char separator);
    std::string_view cell() const { return cell_; }
    std::string_view next_cell();
    // More cells follow the current one on this line.
    bool has_next() const { return !ended_; }
    // next_cell() and cell_number() of it in one step, faster for plain decimal cells.
    bool next_cell_number(bool commas_as_points, double& value);
    bool next_cell_number(bool commas_as_points, float& value);

private:
    template <typename Number>
    bool next_number(bool commas_as_points, Number& value);

    std::string_view rest_;  // the line after the current cell's separator
    std::string_view cell_;
    char separator_;
    bool number_ends_cells_;  // the separator cannot be part of a number
    bool ended_;              // the current cell is the last one of the line
};

// A cell holding "#IN" anywhere is invalid ("1.#IND00", "-1.#IND00" from the converter).
bool cell_is_invalid(std::string_view cell);

// The number at the start of a cell exactly as strtod reads it (leading blanks skipped, anything
// after the number ignored); false, with value untouched, when the cell does not start with a
// number. commas_as_points: read "," as ".".
bool cell_number(std::string_view cell, bool commas_as_points, double& value);
// The same in single precision, exactly as strtof ("%f") reads it.
bool cell_number(std::string_view cell, bool commas_as_points, float& value);

}  // namespace kurvilo
