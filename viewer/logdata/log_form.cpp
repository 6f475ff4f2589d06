// Telling a file's form from its first lines, and rewriting its rows into the log's own form.
// The strict cell readers here decide the form only; the rows are then read by the log's own
// readers, so a rewritten row means what the same row of a log of the viewer's own means.
#include "logdata/log_form.h"

#include "logdata/row_parse.h"
#include "base/calendar.h"
#include "base/local_time.h"
#include "platform/text_encoding.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kurvilo {

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::array<char, 3> other_separators = {';', ',', '\t'};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cell as a message quotes it: „text“, at most 40 bytes of it, control characters as "?", in
// UTF-8 whatever the file's encoding.
std::string quoted_cell(std::string_view cell) {
    constexpr std::size_t most = 40;
    std::string text(cell.substr(0, most));
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (!is_valid_utf8(text)) text = windows1252_to_utf8(text);
    return "„" + text + (cell.size() > most ? "…“" : "“");
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Reads exactly count digits at text[at...].
bool fixed_digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[at + i];
        if (!is_digit(c)) return false;
        value = value * 10 + (c - '0');
    }
    at += count;
    return true;
}

// One or more digits.
bool some_digits(std::string_view text, std::size_t& at, int& value) {
    const std::size_t start = at;
    value = 0;
    while (at < text.size() && is_digit(text[at]) && at - start < 9) value = value * 10 + (text[at++] - '0');
    return at > start;
}

struct CellTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string_view fraction;  // the digits of a fraction of a second, as they stand
    bool zoned = false;
    int offset_minutes = 0;  // east of UTC
};

// 2024-01-31 at the start of text.
bool iso_date_at(std::string_view text, std::size_t& at, CellTime& t) {
    return fixed_digits(text, at, 4, t.year) && at < text.size() && text[at++] == '-' &&
           fixed_digits(text, at, 2, t.month) && at < text.size() && text[at++] == '-' &&
           fixed_digits(text, at, 2, t.day) && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31;
}

// 13:05 or 13:05:09, with a fraction of a second after a point or a comma, kept as its digits.
bool time_at(std::string_view text, std::size_t& at, CellTime& t) {
    if (!some_digits(text, at, t.hour) || at >= text.size() || text[at++] != ':' || !some_digits(text, at, t.minute))
        return false;
    if (at < text.size() && text[at] == ':') {
        ++at;
        if (!some_digits(text, at, t.second)) return false;
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
            ++at;
            const std::size_t digits_at = at;
            int fraction;
            if (!some_digits(text, at, fraction)) return false;
            while (at < text.size() && is_digit(text[at])) ++at;
            t.fraction = text.substr(digits_at, at - digits_at);
        }
    }
    return t.hour <= 24 && t.minute <= 59 && t.second <= 60;
}

// "Z", "+01:00", "+0100", "-05" or " UTC" after the time.
bool zone_at(std::string_view text, std::size_t& at, CellTime& t) {
    if (at == text.size()) return true;
    const std::string_view rest = text.substr(at);
    if (rest == "Z" || rest == " UTC" || rest == "UTC") {
        t.zoned = true;
        at = text.size();
        return true;
    }
    if (rest[0] != '+' && rest[0] != '-') return false;
    const int sign = rest[0] == '-' ? -1 : 1;
    ++at;
    int hours, minutes = 0;
    if (!fixed_digits(text, at, 2, hours)) return false;
    if (at < text.size() && text[at] == ':') ++at;
    if (at < text.size() && !fixed_digits(text, at, 2, minutes)) return false;
    t.zoned = true;
    t.offset_minutes = sign * (hours * 60 + minutes);
    return at == text.size() && hours <= 23 && minutes <= 59;
}

bool is_iso_date(std::string_view cell, CellTime& t) {
    std::size_t at = 0;
    return iso_date_at(cell, at, t) && at == cell.size();
}

bool is_iso_timestamp(std::string_view cell, CellTime& t) {
    std::size_t at = 0;
    if (!iso_date_at(cell, at, t) || at >= cell.size() || (cell[at] != 'T' && cell[at] != ' ')) return false;
    ++at;
    return time_at(cell, at, t) && zone_at(cell, at, t);
}

bool is_time(std::string_view cell) {
    CellTime t;
    std::size_t at = 0;
    return time_at(cell, at, t) && at == cell.size();
}

// 20.10.2012: the log's own date, all three parts given.
bool is_dotted_date(std::string_view cell) {
    std::size_t at = 0;
    int value;
    return some_digits(cell, at, value) && at < cell.size() && cell[at++] == '.' && some_digits(cell, at, value) &&
           at < cell.size() && cell[at++] == '.' && some_digits(cell, at, value) && at == cell.size();
}

// 20.10.2012 19:07: the log's own date and time in one cell, at the first blank; the parts as
// they stand.
std::optional<std::pair<std::string_view, std::string_view>> dotted_timestamp_parts(std::string_view cell) {
    const std::size_t blank = cell.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view date = cell.substr(0, blank);
    const std::string_view time = trimmed(cell.substr(blank + 1));
    if (!is_dotted_date(date) || !is_time(time)) return std::nullopt;
    return std::pair{date, time};
}

bool starts_with_date(std::string_view cell) {
    CellTime t;
    return is_dotted_date(cell) || is_iso_date(cell, t) || is_iso_timestamp(cell, t) ||
           dotted_timestamp_parts(cell).has_value();
}

// The cells of a line at the separator; in a quoted form the quotes are dropped, and a separator
// inside quotes is part of its cell. Blanks around a cell are dropped.
void split_cells(std::string_view line, char separator, bool quoted, std::vector<std::string>& cells) {
    cells.clear();
    std::string cell;
    bool in_quotes = false;
    for (const char c : line) {
        if (quoted && c == '"') {
            in_quotes = !in_quotes;
        } else if (c == separator && !in_quotes) {
            cells.emplace_back(trimmed(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    cells.emplace_back(trimmed(cell));
}

// The time columns a row gives, or none.
std::optional<TimeColumns> time_columns_of(const std::vector<std::string>& row) {
    CellTime t;
    const bool second_is_time = row.size() > 1 && is_time(row[1]);
    if (is_dotted_date(row[0]) && second_is_time) return TimeColumns::date_and_time;
    if (is_iso_timestamp(row[0], t)) return TimeColumns::iso_timestamp;
    if (dotted_timestamp_parts(row[0])) return TimeColumns::dotted_timestamp;
    if (is_iso_date(row[0], t)) return second_is_time ? TimeColumns::iso_date_and_time : TimeColumns::iso_date;
    return std::nullopt;
}

std::size_t time_column_count(TimeColumns time) {
    return time == TimeColumns::iso_timestamp || time == TimeColumns::iso_date ||
                   time == TimeColumns::dotted_timestamp
               ? 1
               : 2;
}

std::string separator_name(char separator) {
    switch (separator) {
        case ';': return "Semikolon";
        case ',': return "Komma";
        case '\t': return "Tabulator";
        default: return std::string("„") + separator + "“";
    }
}

std::string time_columns_name(TimeColumns time, const std::vector<std::string>& header) {
    const std::string first = header.empty() ? std::string() : header[0];
    switch (time) {
        case TimeColumns::date_and_time:
            return "Datum und Zeit in „" + first + "“ und „" + (header.size() > 1 ? header[1] : "") + "“";
        case TimeColumns::iso_timestamp: return "ISO-Zeitstempel in „" + first + "“";
        case TimeColumns::iso_date: return "ISO-Datum ohne Uhrzeit in „" + first + "“ (Mitternacht)";
        case TimeColumns::iso_date_and_time:
            return "ISO-Datum und Zeit in „" + first + "“ und „" + (header.size() > 1 ? header[1] : "") + "“";
        case TimeColumns::dotted_timestamp: return "Datum und Zeit zusammen in „" + first + "“";
    }
    return {};
}

// A cell of the rewritten line may hold neither separator of the log.
void append_cell(std::string& out, std::string_view cell, const LogForm& form) {
    const bool points = form.log_separator == ',' && form.separator != ',';
    for (char c : cell) {
        if (c == form.log_separator) c = points && c == ',' ? '.' : ' ';
        out += c;
    }
}

std::string log_header(const LogForm& form, const std::vector<std::string>& cells) {
    std::string header = std::string("Datum") + form.log_separator + "Zeit";
    for (std::size_t i = time_column_count(form.time); i < cells.size(); ++i) {
        header += form.log_separator;
        append_cell(header, cells[i], form);
    }
    return header;
}

// With two digits at least, as the converter writes dates and times.
void append_number(std::string& out, int value) {
    if (value >= 0 && value < 10) out += '0';
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void append_date(std::string& out, int day, int month, int year) {
    append_number(out, day);
    out += '.';
    append_number(out, month);
    out += '.';
    append_number(out, year);
}

// A zoned time as the local time it names.
void to_local(CellTime& t) {
    const std::int64_t utc = days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 +
                             t.second - std::int64_t{t.offset_minutes} * 60;
    const LocalTime local = local_time_of(utc);
    t.year = local.year;
    t.month = local.month;
    t.day = local.day;
    t.hour = local.hour;
    t.minute = local.minute;
    t.second = local.second;
}

// Two digits of a field from 0 to 99 at p.
char* two_digits(char* p, int value) {
    p[0] = static_cast<char>('0' + value / 10);
    p[1] = static_cast<char>('0' + value % 10);
    return p + 2;
}

// ".f" after the seconds, with the digits the timestamp gave (the row reader cuts them).
void append_fraction(std::string& out, const CellTime& t) {
    if (t.fraction.empty()) return;
    out += '.';
    out += t.fraction;
}

// "DD.MM.YYYY<sep>hh:mm:ss" in one piece: this runs for every row of a file of timestamps.
void append_time(std::string& out, const CellTime& t, char separator) {
    const bool plain = t.day >= 0 && t.day < 100 && t.month >= 0 && t.month < 100 && t.year >= 1000 &&
                       t.year < 10000 && t.hour >= 0 && t.hour < 100 && t.minute >= 0 && t.minute < 100 &&
                       t.second >= 0 && t.second < 100;
    if (!plain) {
        append_date(out, t.day, t.month, t.year);
        out += separator;
        append_number(out, t.hour);
        out += ':';
        append_number(out, t.minute);
        out += ':';
        append_number(out, t.second);
        append_fraction(out, t);
        return;
    }
    char text[19];
    char* p = two_digits(text, t.day);
    *p++ = '.';
    p = two_digits(p, t.month);
    *p++ = '.';
    p = two_digits(two_digits(p, t.year / 100), t.year % 100);
    *p++ = separator;
    p = two_digits(p, t.hour);
    *p++ = ':';
    p = two_digits(p, t.minute);
    *p++ = ':';
    p = two_digits(p, t.second);
    out.append(text, static_cast<std::size_t>(p - text));
    append_fraction(out, t);
}

// The time cells of a row in the log's form; a cell that does not read stays as it was, and the
// row then reads as one whose date cannot be read.
void append_time_cells(std::string& out, const LogForm& form, std::string_view first, std::string_view second) {
    CellTime t;
    switch (form.time) {
        case TimeColumns::date_and_time:
            append_cell(out, first, form);
            out += form.log_separator;
            append_cell(out, second, form);
            return;
        case TimeColumns::iso_timestamp:
            if (!is_iso_timestamp(first, t)) break;
            if (t.zoned) to_local(t);
            append_time(out, t, form.log_separator);
            return;
        case TimeColumns::iso_date:
            if (!is_iso_date(first, t)) break;
            append_time(out, t, form.log_separator);
            return;
        case TimeColumns::iso_date_and_time:
            if (!is_iso_date(first, t)) break;
            append_date(out, t.day, t.month, t.year);
            out += form.log_separator;
            append_cell(out, second, form);
            return;
        case TimeColumns::dotted_timestamp:
            if (const auto parts = dotted_timestamp_parts(first)) {
                append_cell(out, parts->first, form);
                out += form.log_separator;
                append_cell(out, parts->second, form);
                return;
            }
            break;
    }
    append_cell(out, first, form);
    out += form.log_separator;
}

// The next cell of a line from at on, quotes dropped (where the line has any); at moves past its
// separator (to npos after the last cell).
std::string_view next_cell(const LogForm& form, bool quotes, std::string_view line, std::size_t& at,
                           std::string& unquoted) {
    const std::size_t start = at;
    if (!quotes) {
        const std::size_t end = line.find(form.separator, start);
        at = end == std::string_view::npos ? std::string_view::npos : end + 1;
        return trimmed(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    }
    unquoted.clear();
    bool in_quotes = false;
    std::size_t i = start;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            in_quotes = !in_quotes;
        } else if (c == form.separator && !in_quotes) {
            break;
        } else {
            unquoted += c;
        }
    }
    at = i < line.size() ? i + 1 : std::string_view::npos;
    return trimmed(unquoted);
}

}  // namespace

FormFinding find_log_form(std::string_view header, std::optional<std::string_view> first_row,
                          unsigned long long first_row_line, bool empty_file, char settings_separator) {
    FormFinding finding;
    if (empty_file) {
        finding.refusal = "Die Datei ist leer!";
        return finding;
    }
    const bool bom = header.substr(0, byte_order_mark.size()) == byte_order_mark;
    if (bom) header.remove_prefix(byte_order_mark.size());
    const bool header_quoted = header.find('"') != std::string_view::npos;
    const bool quoted = header_quoted || (first_row && first_row->find('"') != std::string_view::npos);

    std::vector<std::string> header_cells;
    std::vector<std::string> row_cells;
    // The log's own form: exactly "Datum" and "Zeit" at the settings' separator, read as it always
    // was, unless its first row carries an ISO date.
    split_cells(header, settings_separator, false, header_cells);
    const bool own_header = !bom && !header_quoted && header_cells.size() > 1 && header_cells[0] == "Datum" &&
                            header_cells[1] == "Zeit";
    if (own_header && first_row) {
        split_cells(*first_row, settings_separator, false, row_cells);
        CellTime t;
        if (!is_iso_date(row_cells[0], t) && !is_iso_timestamp(row_cells[0], t)) return finding;
    } else if (own_header) {
        finding.refusal = "Die Datei enthält nur die Kopfzeile und keine Datenzeilen!";
        return finding;
    }

    std::vector<char> separators = {settings_separator};
    for (const char c : other_separators)
        if (c != settings_separator) separators.push_back(c);
    bool splits = false;
    for (const char separator : separators) {
        split_cells(header, separator, quoted, header_cells);
        if (header_cells.size() < 2) continue;
        splits = true;
        if (starts_with_date(header_cells[0])) {
            finding.refusal = "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum (" +
                              quoted_cell(header_cells[0]) + "). Die erste Zeile muss die Spalten benennen!";
            return finding;
        }
        if (!first_row) continue;
        split_cells(*first_row, separator, quoted, row_cells);
        const std::optional<TimeColumns> time = time_columns_of(row_cells);
        if (!time || header_cells.size() < time_column_count(*time)) continue;
        LogForm form;
        form.separator = separator;
        form.log_separator = settings_separator;
        form.quoted = quoted;
        form.time = *time;
        finding.header = log_header(form, header_cells);
        finding.found = "erkannt: ";
        if (bom) finding.found += "Byte-Order-Mark, ";
        finding.found += "Trennzeichen " + separator_name(separator) + ", ";
        if (quoted) finding.found += "Zellen in Anführungszeichen, ";
        finding.found += time_columns_name(*time, header_cells);
        finding.form = form;
        return finding;
    }
    if (!splits) {
        // A line whose parts stand between blanks (dpkg.log, a logger's text export) has no
        // header when its first word is a date already.
        const std::string_view line = trimmed(header);
        if (starts_with_date(line) || starts_with_date(line.substr(0, line.find(' ')))) {
            finding.refusal = "Die Datei hat keine Kopfzeile: Zeile 1 beginnt schon mit einem Datum!";
        } else {
            finding.refusal = "Die Kopfzeile lässt sich mit keinem der Trennzeichen „;“, „,“ und Tabulator in "
                              "Spalten teilen!";
        }
        return finding;
    }
    if (!first_row) {
        finding.refusal = "Die Datei enthält nur die Kopfzeile und keine Datenzeilen!";
        return finding;
    }
    // The header splits, but the first row carries no date in a form that reads: name the cell.
    split_cells(header, separators[0], quoted, header_cells);
    for (const char separator : separators) {
        split_cells(*first_row, separator, quoted, row_cells);
        if (row_cells.size() > 1) break;
    }
    CellTime t;
    const bool date_first = is_dotted_date(row_cells[0]) || is_iso_date(row_cells[0], t);
    const std::size_t column = date_first ? 2 : 1;
    const std::string cell = row_cells.size() >= column ? row_cells[column - 1] : std::string();
    finding.refusal = "Datei hat falsches Format: in Zeile " + std::to_string(first_row_line) + ", Spalte " +
                      std::to_string(column) + " (" +
                      quoted_cell(cell) + ") " +
                      (date_first ? "steht keine Uhrzeit (hh:mm:ss)"
                                  : "steht kein Datum (TT.MM.JJJJ, JJJJ-MM-TT oder JJJJ-MM-TTThh:mm:ss)") +
                      "!";
    return finding;
}

std::string_view rewrite_row(const LogForm& form, std::string_view line, std::string& out) {
    out.clear();
    thread_local std::string first_cell;
    thread_local std::string unquoted;
    // Any row may quote its cells, whether the first did or not.
    const bool quotes = line.find('"') != std::string_view::npos;
    std::size_t at = 0;
    std::string_view first = next_cell(form, quotes, line, at, unquoted);
    if (quotes) first = first_cell.assign(first);  // the next cell reuses the unquoted text
    std::string_view second;
    if (time_column_count(form.time) == 2 && at != std::string_view::npos)
        second = next_cell(form, quotes, line, at, unquoted);
    append_time_cells(out, form, first, second);
    if (at == std::string_view::npos) return out;
    if (!quotes) {
        // The value cells in one piece, with the file's separator and decimal commas put into
        // the log's form byte by byte.
        const std::size_t cells_at = out.size();
        out.append(line.substr(at - 1));
        if (form.separator != form.log_separator) {
            const bool points = form.log_separator == ',';
            for (std::size_t i = cells_at; i < out.size(); ++i) {
                char& c = out[i];
                if (c == form.separator) {
                    c = form.log_separator;
                } else if (c == form.log_separator) {
                    c = points ? '.' : ' ';
                }
            }
        }
        return out;
    }
    while (at != std::string_view::npos) {
        const std::string_view cell = next_cell(form, quotes, line, at, unquoted);
        out += form.log_separator;
        append_cell(out, cell, form);
    }
    return out;
}

std::string unread_row_reason(std::string_view line, unsigned long long line_number, char separator) {
    // The shortest real row, "1.1.2013;0:0:0" with its line feed, has 15 characters; the scan
    // passes over lines shorter than 13.
    if (line.size() + 1 < 13) return "Zeile " + std::to_string(line_number) + " ist zu kurz für eine Datenzeile";
    const std::string where = "in Zeile " + std::to_string(line_number) + ", Spalte 1";
    const std::string_view date = line.substr(0, line.find(separator));
    if (!is_dotted_date(trimmed(date)))
        return where + " (" + quoted_cell(date) + ") steht kein Datum der Form TT.MM.JJJJ";
    if (scan_row_date_time(line, separator).bad_fraction) {
        CellWalker cells(line, separator);
        const std::string_view time = cells.next_cell();
        return "in Zeile " + std::to_string(line_number) + ", Spalte 2 (" + quoted_cell(time) +
               ") steht ein Sekundenbruchteil, der nicht aus 1 bis 9 Ziffern besteht";
    }
    return where + " (" + quoted_cell(date) + ") steht ein Datum vor 1900, nach 9999 oder eines, das es nicht gibt";
}

}  // namespace kurvilo
