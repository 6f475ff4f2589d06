// The converter's run and its own functions: the formula parser and evaluator (parse, assign),
// the number reader (strtod), the date reader (ParseTime) and the row writer (Ausg).
// Formulas are walked once, at the trial evaluation, into the steps every row repeats; numbers,
// dates and cells are read and written by hand with the C library's exact results.
#include "Rohwand.h"

#include "platform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace rohwand {
namespace {

constexpr std::int64_t conversion_start_time = 268435456;   // 0x10000000

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// White space as isspace sees it in the C locale.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_function(Operation op) {
    switch (op) {
        case Operation::sin: case Operation::cos: case Operation::sqrt: case Operation::log:
        case Operation::log10: case Operation::exp: case Operation::td:
            return true;
        case Operation::none: case Operation::multiply: case Operation::add: case Operation::subtract:
        case Operation::divide:
            return false;
    }
    return false;
}

Operation operator_of(char c) {
    switch (c) {
        case '*': return Operation::multiply;
        case '+': return Operation::add;
        case '-': return Operation::subtract;
        default: return Operation::divide;
    }
}

struct FunctionName {
    std::string_view name;
    Operation operation;
};
// "log10" before "log", so that log10( always means the base-10 logarithm.
constexpr FunctionName function_names[] = {
    {"sin", Operation::sin}, {"cos", Operation::cos}, {"sqrt", Operation::sqrt},
    {"log10", Operation::log10}, {"log", Operation::log}, {"exp", Operation::exp},
};

std::string with_name(const char* before, std::string_view name, const char* after) {
    std::string s(before);
    s.append(name);
    s.append(after);
    return s;
}

// The fast path of strtod: with a mantissa of at most 2^53 and at most 22 decimals, mantissa /
// 10^decimals is one correctly rounded division, the value "%lf" gives.
constexpr double powers_of_ten[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool read_number_with_scanf(const char* begin, const char* end, double& out) {
    static char field[line_limit + 1];
    const auto length = static_cast<std::size_t>(end - begin);
    std::memcpy(field, begin, length);
    field[length] = '\0';
    return std::sscanf(field, "%lf", &out) == 1;
}

// The integer ParseTime reads before a delimiter: white space, a sign, digits; none give 0.
// Numbers beyond the int range are held at its ends.
int read_integer(const char* p, const char* end) {
    while (p < end && is_space(*p)) ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    while (p < end && *p == '0') ++p;
    std::uint64_t value = 0;
    int digits = 0;
    for (; p < end && is_digit(*p); ++p, ++digits) value = value * 10 + static_cast<unsigned>(*p - '0');
    if (digits > 10) value = std::uint64_t{INT_MAX} + 1;
    const std::int64_t v = negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
    return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

char* write_two_digits(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10);
    p[1] = static_cast<char>('0' + v % 10);
    return p + 2;
}

constexpr std::size_t date_limit = 84;   // "%02d.%02d.%04d;%02d:%02d:%02d" of any six ints, ".mmm"

char* write_date(char* p, const CivilTime& t) {
    const bool plain = t.day >= 0 && t.day < 100 && t.month >= 0 && t.month < 100 && t.year >= 0 && t.year < 10000 &&
                       t.hour >= 0 && t.hour < 100 && t.minute >= 0 && t.minute < 100 && t.second >= 0 && t.second < 100;
    if (!plain)
        return p + std::snprintf(p, date_limit, "%02d.%02d.%04d;%02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                                 t.minute, t.second);
    p = write_two_digits(p, t.day);
    *p++ = '.';
    p = write_two_digits(p, t.month);
    *p++ = '.';
    p = write_two_digits(p, t.year / 100);
    p = write_two_digits(p, t.year % 100);
    *p++ = ';';
    p = write_two_digits(p, t.hour);
    *p++ = ':';
    p = write_two_digits(p, t.minute);
    *p++ = ':';
    return write_two_digits(p, t.second);
}

// ".mmm" after the seconds.
char* write_milliseconds(char* p, std::int64_t milliseconds) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + milliseconds / 100);
    return write_two_digits(p, static_cast<int>(milliseconds % 100));
}

// The fraction of a second the digits at p stand for (white space before them skipped; reading
// stops at the first other character), cut to the microsecond.
std::int64_t fraction_digits(const char* p, const char* end) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    std::int64_t microseconds = 0;
    int digits = 0;
    for (; p < end && is_digit(*p); ++p, ++digits)
        if (digits < 6) microseconds = microseconds * 10 + (*p - '0');
    for (; digits < 6; ++digits) microseconds *= 10;
    return microseconds;
}

TimeField time_field_of(char c) {
    switch (c) {
        case 'T': return TimeField::day;
        case 'M': return TimeField::month;
        case 'J': return TimeField::year;
        case 'h': return TimeField::hour;
        case 'm': return TimeField::minute;
        case 's': return TimeField::second;
        case 'f': return TimeField::fraction;
        default: return TimeField::none;
    }
}

std::size_t end_of_letters(std::string_view format, std::size_t i) {
    while (i < format.size() && time_field_of(format[i]) != TimeField::none) ++i;
    return i;
}

bool one_letter_repeated(std::string_view letters) {
    return std::all_of(letters.begin(), letters.end(), [&](char c) { return c == letters.front(); });
}

void store_time_part(CivilTime& t, TimeField field, int number) {
    switch (field) {
        case TimeField::none: break;
        case TimeField::day: t.day = number; break;
        case TimeField::month: t.month = number; break;
        case TimeField::year: t.year = number <= 99 ? number + 2000 : number; break;
        case TimeField::hour: t.hour = number; break;
        case TimeField::minute: t.minute = number; break;
        case TimeField::second: t.second = number; break;
        case TimeField::fraction: break;   // read apart, as digits of a fraction
    }
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0); }

// Days from 1 March of the year 0 (proleptic Gregorian) to the first of a month, and back from
// such a day to its year; counting from March puts the leap day at the end of the year.
std::int64_t days_to_month(std::int64_t year, int month) {
    year -= month <= 2;
    const std::int64_t era = floor_div(year, 400);
    const std::int64_t year_of_era = year - era * 400;
    const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
    return era * 146097 + year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
}

std::int64_t year_of_day(std::int64_t days) {
    const std::int64_t era = floor_div(days, 146097);
    const std::int64_t day_of_era = days - era * 146097;
    const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;
    return year_of_era + era * 400 + (month_from_march >= 10);   // January and February count to the next year
}

// The year the fields land in once months, days and times out of range carry over, as the
// local-time conversion carries them (day 19580329 of January 2000 lies in the year 55609).
std::int64_t landed_year(const CivilTime& t) {
    const std::int64_t seconds = t.hour * std::int64_t{3600} + t.minute * std::int64_t{60} + t.second;
    if (t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 28 && seconds >= 0 && seconds < 86400) return t.year;
    const std::int64_t months = t.month - std::int64_t{1};
    const std::int64_t year = t.year + floor_div(months, 12);
    const auto month = static_cast<int>(months - floor_div(months, 12) * 12 + 1);
    return year_of_day(days_to_month(year, month) + (t.day - std::int64_t{1}) + floor_div(seconds, 86400));
}

char* find(char* p, char* end, char c) {
    while (p < end && *p != c) ++p;
    return p;
}

// Every way the run ends early: the message is printed already; the warnings so far, the prompt
// and the key wait follow. Prompt and wait only at a terminal: nobody could press the key otherwise,
// and a viewer that shows the output should show the message alone.
int give_up(Converter& c, bool prompt) {
    tell_warnings(c, !prompt);   // without the prompt the message ends without a line feed
    if (prompt && c.interactive) std::fputs("Weiter mit Entertaste.", c.console);
    std::fflush(c.console);
    if (c.interactive) wait_for_key();
    return -1;
}

// Bytes of x equal to the byte b, as 0x80 in each such byte (exact: no borrow between bytes).
std::uint64_t equal_bytes(std::uint64_t x, char b) {
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    const std::uint64_t t = x ^ (0x0101010101010101ULL * static_cast<unsigned char>(b));
    return ~(((t & low7) + low7) | t) & ~low7;
}

// Decimal commas to points (unless the comma separates) and separators counted, eight bytes
// at a time: this pass touches every byte of the raw file.
int replace_commas_and_count(char* p, std::size_t length, char separator) {
    const bool commas = separator != ',';
    constexpr std::uint64_t comma_to_point = ',' ^ '.';
    int count = 0;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        if (commas) x ^= (equal_bytes(x, ',') >> 7) * comma_to_point;
        std::memcpy(p + i, &x, 8);
        count += static_cast<int>(((equal_bytes(x, separator) >> 7) * 0x0101010101010101ULL) >> 56);   // sum of the bytes
    }
    for (; i < length; ++i) {
        if (commas && p[i] == ',') p[i] = '.';
        count += p[i] == separator;
    }
    return count;
}

// The line feed becomes a separator, so that every field ends with one; gives the number of
// separators in the line.
int prepare_line(char* begin, char*& end, char separator) {
    if (end > begin && end[-1] == '\n') {
        end[-1] = separator;
        if (separator == '\0') --end;   // the line as a C string ends there
    }
    return replace_commas_and_count(begin, static_cast<std::size_t>(end - begin), separator);
}

bool starts_a_number(char c) { return is_digit(c) || c == '.' || c == '-'; }

void note_empty_cell(Converter& c, int index) {
    if (c.settings.LeereZellen != 0) c.empty_cells[static_cast<std::size_t>(c.this_line)].add(static_cast<std::uint16_t>(index));
    Warnings& w = c.warnings;
    if (w.empty_cells++ == 0) {
        w.first_empty_line = c.lines_read;
        w.first_empty_index = index;
    }
}

// The fields of [p, end) into X from `index` on: each one counts, but only those up to the last
// one a formula can see are looked at. Fields past the arrays' last slot cannot be named by any formula.
// Gives the index after the last field.
int read_field_run(Converter& c, char* p, char* end, char separator, int index) {
    for (; p < end && index <= c.last_x_needed; ++index) {
        char* field_end = find(p, end, separator);
        if (c.x_needed[static_cast<std::size_t>(index)]) {
            const char* start = p;
            while (start < field_end && !starts_a_number(*start)) ++start;
            if (!strtod(start, field_end, c.values.X[static_cast<std::size_t>(index)])) note_empty_cell(c, index);
        }
        p = field_end < end ? field_end + 1 : end;
    }
    return index;
}

void note_cells_from(Converter& c, int first_missing) {
    for (std::uint16_t i : c.x_needed_list)
        if (i >= first_missing) note_empty_cell(c, i);
}

// Fields a formula reads that the line does not have at all are empty cells too.
void note_missing_cells(Converter& c, int first_missing) {
    if (first_missing <= c.last_x_needed) note_cells_from(c, first_missing);
}

int count_separators(const char* p, const char* end, char separator) {
    int n = 0;
    for (; p < end; ++p) n += *p == separator;
    return n;
}

// The fields after the date and time, from p on; `separators` counts those of the whole line.
void read_fields(Converter& c, char* line, char* p, char* end, char separator, int separators) {
    separators -= count_separators(line, p, separator);
    c.values_read = p < end ? separators + (end[-1] != separator) : 0;
    note_missing_cells(c, read_field_run(c, p, end, separator, 1));
}

// With the date and time in a later field: the fields before it are X1 and on, the fields after
// it follow on from there.
void read_fields_around(Converter& c, char* line, char* time_start, char* rest, char* end, char separator,
                        int separators) {
    const int before = count_separators(line, time_start, separator) + (time_start == end && line < end && end[-1] != separator);
    separators -= count_separators(line, rest, separator);
    const int after = rest < end ? separators + (end[-1] != separator) : 0;
    c.values_read = before + after;
    read_field_run(c, line, time_start, separator, 1);
    note_missing_cells(c, read_field_run(c, rest, end, separator, 1 + before));
}

// Where field `field` (1-based) of the line begins; the line's end when it has fewer fields.
char* start_of_field(char* p, char* end, char separator, int field) {
    for (int i = 1; i < field && p < end; ++i) {
        p = find(p, end, separator);
        if (p < end) ++p;
    }
    return p;
}

std::int64_t start_time_from_name(Converter& c, const char* raw_path) {
    const char* name = raw_path;
    // Both separators: the viewer on Windows passes backslashes, a POSIX shell slashes.
    for (const char* p = raw_path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    CivilTime t{0, 0, 0, 0, 0, 0};
    std::sscanf(name, "%04d%02d%02d%02d%02d%02d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second);
    return c.clock.instant(t);
}

std::int64_t count_line_reads(LineReader& reader) {
    std::int64_t reads = 1;
    while (!reader.next().at_eof) ++reads;
    reader.rewind();
    return reads;
}

void find_start_time(Converter& c, LineReader& reader, const FileStamp& raw, const char* raw_path,
                     const TimePattern& pattern) {
    Values& v = c.values;
    switch (c.settings.Startzeit) {
        case 1:
            v.aktzeit = raw.modified_s -
                        Instant::from_microseconds(count_line_reads(reader) * c.settings.Intervall.microseconds);
            break;
        case 2:
            v.aktzeit = start_time_from_name(c, raw_path);
            break;
        case 3: {
            std::string copy(raw_path);
            v.aktzeit = ParseTime(pattern, copy.data(), copy.data() + copy.size(), c.clock).instant;
            break;
        }
        default:
            break;
    }
}

std::string header_line(const Converter& c) {
    std::string header = "Datum;Zeit";
    for (std::uint16_t i : c.exported_columns) header += ';' + c.feld[i].name;
    header += '\n';
    return header;
}

void note_unfinished_line(Converter& c, const Line& line) {
    std::string_view text(line.begin, static_cast<std::size_t>(line.end - line.begin));
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (text.empty()) return;
    c.warnings.unfinished_last_line = true;
    c.warnings.last_line = first_characters(text, 60);
}

void note_short_line(Converter& c, int fields) {
    Warnings& w = c.warnings;
    if (w.short_lines++ == 0) {
        w.first_short_line = c.lines_read;
        w.first_short_fields = fields;
    }
}

void note_incomplete_time(Converter& c) {
    if (c.warnings.incomplete_times++ == 0) c.warnings.first_incomplete_line = c.lines_read;
}

// A row not later than the one before: a swapped pattern, a clock set back, or a pattern that
// does not read the time at all.
void check_order(Converter& c) {
    const Values& v = c.values;
    if (c.SatzNr == 0 || v.aktzeit > v.altzeit) return;
    Warnings& w = c.warnings;
    if (w.backwards++ == 0) {
        w.first_backwards_line = c.lines_read;
        w.first_backwards_time = v.aktzeit;
        w.first_backwards_previous = v.altzeit;
    }
}

void note_year_out_of_range(Converter& c, std::int64_t year) {
    Warnings& w = c.warnings;
    if (w.years_out_of_range++ == 0) {
        w.first_year_line = c.lines_read;
        w.first_year = year;
    }
}

bool reads_an_empty_cell(const Converter& c, const ColumnInputs& in) {
    const EmptyCells& now = c.empty_cells[static_cast<std::size_t>(c.this_line)];
    const EmptyCells& before = c.empty_cells[static_cast<std::size_t>(c.this_line ^ 1)];
    return std::any_of(in.x.begin(), in.x.end(), [&](std::uint16_t i) { return now.is_empty[i]; }) ||
           std::any_of(in.z.begin(), in.z.end(), [&](std::uint16_t i) { return before.is_empty[i]; }) ||
           std::any_of(in.earlier_y.begin(), in.earlier_y.end(), [&](std::uint16_t i) { return c.column_empty[i] != 0; });
}

// With LeereZellen: a column that reads an empty cell, directly or through an earlier column, is
// not computed for this row. Its cell stays empty and its Y keeps the last value, so a running
// sum goes on after the gap from where it stood.
void evaluate_columns_leaving_gaps(Converter& c) {
    c.any_column_empty = false;
    for (int i = 1; i < c.spalten; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const bool empty = reads_an_empty_cell(c, c.feld[slot].inputs);
        c.column_empty[slot] = empty;
        c.any_column_empty = c.any_column_empty || empty;
        if (!empty) c.values.Y[slot] = evaluate(c.feld[slot].parsed, c.values);
    }
}

// This line's empty cells become those of the line before, which Z now holds.
void next_line_of_empty_cells(Converter& c) {
    c.this_line ^= 1;
    EmptyCells& next = c.empty_cells[static_cast<std::size_t>(c.this_line)];
    if (next.any()) next.clear();
}

}  // namespace

void convert_lines(Converter& c, LineReader& reader, OutputBuffer& out, const TimePattern& pattern) {
    const Settings& s = c.settings;
    Values& v = c.values;
    const char separator = static_cast<char>(s.field_separator);
    for (;;) {
        Line line = reader.next();
        ++c.lines_read;
        if (line.at_eof) {   // a last line without line feed is not converted
            note_unfinished_line(c, line);
            break;
        }
        char* end = line.end;
        const int separators = prepare_line(line.begin, end, separator);
        const bool leading = end > line.begin && *line.begin == separator;
        if (separators - leading < s.Inspalten) {   // counted after the first character
            note_short_line(c, separators - leading);
            continue;
        }
        if (s.Intervall == 0) {
            char* const time_start = s.Zeitfeld > 1 ? start_of_field(line.begin, end, separator, s.Zeitfeld) : line.begin;
            const TimeRead time = ParseTime(pattern, time_start, end, c.clock);
            if (time.incomplete) note_incomplete_time(c);
            if (time.year < first_year || time.year > last_year) {   // skipped: writes nothing, the time stays
                note_year_out_of_range(c, time.year);
                continue;
            }
            v.aktzeit = time.instant;
            check_order(c);
            if (s.Minzeit != 0 && c.SatzNr != 0 && v.altzeit + s.Minzeit < v.aktzeit) Ausg(c, out, v.aktzeit - s.Minzeit);
            if (time_start == line.begin)
                read_fields(c, line.begin, time.rest, end, separator, separators);
            else
                read_fields_around(c, line.begin, time_start, time.rest, end, separator, separators);
        } else {
            check_order(c);
            read_fields(c, line.begin, line.begin, end, separator, separators);
        }
        const bool gaps = s.LeereZellen != 0;
        if (gaps && (c.empty_cells[0].any() || c.empty_cells[1].any() || c.any_column_empty))
            evaluate_columns_leaving_gaps(c);
        else
            for (int i = 1; i < c.spalten; ++i) {
                const auto slot = static_cast<std::size_t>(i);
                v.Y[slot] = evaluate(c.feld[slot].parsed, v);
            }
        Ausg(c, out, v.aktzeit);
        v.altzeit = v.aktzeit;
        for (std::uint16_t i : c.z_indices) v.Z[i] = v.X[i];
        if (gaps) next_line_of_empty_cells(c);
        ++c.SatzNr;
        if (s.Intervall != 0) v.aktzeit += s.Intervall;
    }
}

namespace {

int convert(Converter& c, const char* raw_path, const char* config_path, const char* target_path) {
    const Settings& s = c.settings;
    std::FILE* raw = std::fopen(raw_path, "rb");
    FileStamp raw_stamp;
    if (!raw || !stamp_of(raw, raw_stamp) || raw_stamp.is_directory) {
        if (raw) std::fclose(raw);
        std::fprintf(c.console, "Eingabedatei %s konnte nicht ge\xC3\xB6" "ffnet werden!\n", raw_path);
        return give_up(c, true);
    }
    LineReader reader(raw);
    const TimePattern pattern = compile_time_pattern(s.time_format);
    c.fractions = kurvilo::has_fraction(s.Intervall) ||
                  std::any_of(pattern.steps.begin(), pattern.steps.end(),
                              [](const TimePattern::Step& step) { return step.field == TimeField::fraction; });
    find_start_time(c, reader, raw_stamp, raw_path, pattern);
    for (int i = 0; i < s.Kopfzeilen; ++i, ++c.lines_read)
        if (reader.next().at_eof) break;

    // Writing over the raw file (or the configuration) would destroy what is being read.
    FileStamp config_stamp;
    if (is_same_file(target_path, raw_stamp) ||
        (stamp_of(config_path, config_stamp) && is_same_file(target_path, config_stamp))) {
        std::fclose(raw);
        std::fprintf(c.console, "Zieldatei %s ist eine der Eingabedateien!\n", target_path);
        return give_up(c, true);
    }
    bool append = false;
    if (s.appendmode != 0) {
        if (std::FILE* existing = std::fopen(target_path, "r")) {
            std::fclose(existing);
            append = true;
        }
    }
    bool foreign_link = false;
    std::FILE* target = open_target(target_path, append, foreign_link);
    if (!target) {
        std::fclose(raw);
        if (foreign_link)
            std::fprintf(c.console, "Zieldatei %s ist ein Verweis eines anderen Benutzers!\n", target_path);
        else
            std::fprintf(c.console, "Zieldatei %s konnte nicht erstellt werden!\n", target_path);
        return give_up(c, true);
    }
    OutputBuffer out(target);
    if (!append) {
        const std::string header = header_line(c);
        out.append(header.data(), header.size());
    }
    convert_lines(c, reader, out, pattern);
    bool written = out.flush();
    FileStamp target_stamp;
    const bool stamped = stamp_of(target, target_stamp);
    written = std::fclose(target) == 0 && written;
    std::fclose(raw);
    if (!written) {
        // Without the raw file's time the viewer will not take the broken target for current.
        std::fprintf(c.console, "\nZieldatei %s konnte nicht geschrieben werden!\n", target_path);
        return give_up(c, true);
    }
    // Only the file just written gets the raw file's time, not one put at its name meanwhile.
    if (stamped && is_same_file(target_path, target_stamp)) set_file_times(target_path, raw_stamp);
    tell_warnings(c, false);
    if (c.values_read == 0) {
        std::fputs("Keine Daten umgesetzt!", c.console);
        std::fflush(c.console);
        if (c.interactive) wait_for_key();
    }
    return 0;
}

}  // namespace

ParseResult parse(const std::string& formula, std::string_view column_name) {
    ParseResult result;
    std::vector<Step>& steps = result.formula.steps;
    std::array<Operation, stack_levels> pending{};
    int sp = 0;
    auto reset = [&] { steps.push_back(Step{StepKind::reset_level, Operation::none, static_cast<std::uint8_t>(sp), 0, 0.0}); };
    auto apply = [&](StepKind kind, std::uint16_t index, double constant) {
        steps.push_back(Step{kind, pending[static_cast<std::size_t>(sp)], static_cast<std::uint8_t>(sp), index, constant});
    };
    auto fail = [&](std::string message) {
        result.formula.steps.clear();
        result.error = std::move(message);
        return result;
    };
    auto open_level = [&](Operation op) {
        ++sp;
        pending[static_cast<std::size_t>(sp)] = op;
    };
    const auto too_deep = [&] { return with_name("Syntaxfehler Spalte ", column_name, ": mehr als 99 Klammerebenen!\n"); };

    const char* text = formula.c_str();
    const std::size_t length = formula.size();
    std::size_t pos = 0;
    reset();
    do {   // the first character is examined even in an empty formula
        const char c = text[pos];
        const std::string_view rest(text + pos, length - pos);
        if (c == '(') {
            if (sp == stack_levels - 1) return fail(too_deep());
            open_level(Operation::none);
            reset();
            ++pos;
        } else if (c == ')') {
            if (sp < 1) return fail(with_name("Syntaxfehler Spalte ", column_name, ": ( fehlt!\n"));
            --sp;
            apply(StepKind::apply_inner_level, 0, 0.0);
            ++pos;
            // One ")" also closes the function level its parenthesis belonged to.
            if (is_function(pending[static_cast<std::size_t>(sp)])) {
                --sp;
                apply(StepKind::apply_inner_level, 0, 0.0);
            }
        } else if (c == '*' || c == '+' || c == '-' || c == '/') {
            pending[static_cast<std::size_t>(sp)] = operator_of(c);
            ++pos;
        } else if (is_digit(c)) {
            char* after = nullptr;
            const double number = std::strtod(text + pos, &after);
            apply(StepKind::apply_constant, 0, number);
            pos = static_cast<std::size_t>(after - text);
        } else if (c == 'X' || c == 'Y' || c == 'Z') {
            const std::size_t start = pos++;
            std::size_t index = 0;
            for (; is_digit(text[pos]); ++pos) index = std::min<std::size_t>(index * 10 + static_cast<std::size_t>(text[pos] - '0'), value_slots);
            if (index >= value_slots) {
                std::string message = with_name("Syntaxfehler Spalte ", column_name, ": Index gr\xC3\xB6\xC3\x9F" "er als 1023 in ");
                message.append(text + start, pos - start);
                return fail(message + "!\n");
            }
            const StepKind kind = c == 'X' ? StepKind::apply_x : c == 'Y' ? StepKind::apply_y : StepKind::apply_z;
            apply(kind, static_cast<std::uint16_t>(index), 0.0);
        } else if (rest.starts_with("pi")) {
            apply(StepKind::apply_constant, 0, 3.141592654);   // the ten-digit value, as documented
            pos += 2;
        } else if (rest.starts_with("td")) {
            // "td" swallows the character after it, its opening parenthesis.
            if (rest.size() == 2) return fail(with_name("Syntaxfehler Spalte ", column_name, ": td ohne Klammer am Formelende!\n"));
            if (sp == stack_levels - 1) return fail(too_deep());
            open_level(Operation::td);
            pos += 3;
        } else {
            const FunctionName* match = nullptr;
            for (const FunctionName& f : function_names)
                if (rest.starts_with(f.name)) {
                    match = &f;
                    break;
                }
            if (!match) {
                std::string message = with_name("Spalte ", column_name, ": unbekannte Funktion ");
                return fail(message.append(rest));
            }
            if (sp == stack_levels - 1) return fail(too_deep());
            open_level(match->operation);   // its value stays as the slot holds it
            pos += match->name.size();
        }
    } while (pos < length);
    if (sp != 0) return fail(with_name("\n Syntaxfehler Spalte ", column_name, ": ) fehlt!"));
    return result;
}

double assign(Operation operation, double value, double operand, double elapsed_seconds) {
    switch (operation) {
        case Operation::none: return operand;
        case Operation::multiply: return value * operand;
        case Operation::add: return value + operand;
        case Operation::subtract: return value - operand;
        case Operation::divide: return value / operand;
        case Operation::sin: return std::sin(operand);
        case Operation::cos: return std::cos(operand);
        case Operation::sqrt: return std::sqrt(operand);
        case Operation::log: return std::log(operand);
        case Operation::log10: return std::log10(operand);
        case Operation::exp: return std::exp(operand);
        case Operation::td: return elapsed_seconds / operand;
    }
    return value;
}

double evaluate(const Formula& formula, Values& v) {
    const double elapsed = kurvilo::seconds_of(v.aktzeit - v.altzeit);
    for (const Step& s : formula.steps) {
        double& level = v.Stack[s.level];
        double operand = 0.0;
        switch (s.kind) {
            case StepKind::reset_level: level = 0.0; continue;
            case StepKind::apply_constant: operand = s.constant; break;
            case StepKind::apply_x: operand = v.X[s.index]; break;
            case StepKind::apply_y: operand = v.Y[s.index]; break;
            case StepKind::apply_z: operand = v.Z[s.index]; break;
            case StepKind::apply_inner_level: operand = v.Stack[s.level + 1u]; break;
        }
        level = assign(s.operation, level, operand, elapsed);
    }
    return v.Stack[0];
}

bool strtod(const char* begin, const char* end, double& out) {
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* const integer_start = p;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; p < end && is_digit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    const char* const integer_end = p;
    if (p < end && *p == '.')
        for (++p; p < end && is_digit(*p); ++p, ++digits, ++decimals) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    const bool exponent_follows = p < end && (*p == 'e' || *p == 'E');
    const bool hexadecimal = integer_end - integer_start == 1 && *integer_start == '0' && p == integer_end && p < end &&
                             (*p == 'x' || *p == 'X');
    if (digits == 0 || digits > 19 || decimals > 22 || mantissa > (std::uint64_t{1} << 53) || exponent_follows || hexadecimal)
        return read_number_with_scanf(begin, end, out);   // rare forms: let the C library decide
    double value = static_cast<double>(mantissa);
    if (decimals > 0) value /= powers_of_ten[decimals];
    out = negative ? -value : value;
    return true;
}

TimePattern compile_time_pattern(std::string_view format) {
    TimePattern pattern;
    const auto delimiter = [&](char c, TimeField field) {
        pattern.steps.push_back(TimePattern::Step{TimeStepKind::up_to_delimiter, c, field, 0});
    };
    TimeField current = TimeField::none;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        // A character in apostrophes ('T', 'Z') is a delimiter that also ends the current part:
        // what follows it up to the next letter belongs to no part, so 's'Z'' keeps the seconds
        // from the separator after the Z. Without this form an apostrophe, one character and an
        // apostrophe read a date part in apostrophes, which no raw file has.
        if (c == '\'' && i + 2 < format.size() && format[i + 2] == '\'') {
            delimiter(format[i + 1], current);
            current = TimeField::none;
            i += 3;
            continue;
        }
        if (time_field_of(c) == TimeField::none) {
            delimiter(c, current);
            ++i;
            continue;
        }
        const std::size_t run_end = end_of_letters(format, i);
        if (one_letter_repeated(format.substr(i, run_end - i))) {   // TT, JJJJ: the part ends at a delimiter
            current = time_field_of(c);
            i = run_end;
            continue;
        }
        // Different letters touching (JJJJMMTT): each part is as many digits as its letters.
        while (i < run_end) {
            std::size_t same = i;
            while (same < run_end && format[same] == format[i]) ++same;
            const auto digits = static_cast<std::uint8_t>(std::min<std::size_t>(same - i, UINT8_MAX));
            pattern.steps.push_back(TimePattern::Step{TimeStepKind::fixed_digits, '\0', time_field_of(format[i]), digits});
            i = same;
        }
        current = TimeField::none;   // the run is complete: a delimiter after it reads into no part
    }
    return pattern;
}

TimeRead ParseTime(const TimePattern& pattern, char* text, char* end, LocalClock& clock) {
    CivilTime t{2000, 1, 1, 0, 0, 0};
    std::int64_t microseconds = 0;
    char* pos = text;
    bool incomplete = false;
    for (const TimePattern::Step& step : pattern.steps) {
        int number = 0;
        switch (step.kind) {
            case TimeStepKind::up_to_delimiter: {
                char* found = find(pos, end, step.delimiter);
                if (found == end) {   // a delimiter the text lacks is skipped; the position stays
                    incomplete = incomplete || step.field != TimeField::none;
                    continue;
                }
                // Only the text before the delimiter counts, as if the delimiter were a terminator.
                if (step.field == TimeField::fraction) microseconds = fraction_digits(pos, found);
                else number = read_integer(pos, found);
                pos = found + 1;
                break;
            }
            case TimeStepKind::fixed_digits: {
                const std::size_t available = std::min<std::size_t>(step.digits, static_cast<std::size_t>(end - pos));
                std::size_t n = 0;
                while (n < available && is_digit(pos[n])) ++n;
                if (n < step.digits) {   // too few digits: the part keeps its start value, the position stays
                    incomplete = true;
                    continue;
                }
                if (step.field == TimeField::fraction) microseconds = fraction_digits(pos, pos + n);
                for (const char* const digits_end = pos + n; pos < digits_end; ++pos)
                    number = number > (INT_MAX - 9) / 10 ? INT_MAX : number * 10 + (*pos - '0');
                break;
            }
        }
        store_time_part(t, step.field, number);
    }
    return TimeRead{Instant(clock.instant(t)) + Instant::from_microseconds(microseconds), pos, incomplete,
                    landed_year(t)};
}

// Writes n's decimal digits, two at a time.
char* write_unsigned(char* out, std::uint64_t n) {
    int digits = 1;
    for (std::uint64_t limit = 10; digits < 20 && n >= limit; limit *= 10) ++digits;
    char* p = out + digits;
    for (; n >= 10; n /= 100) p = write_two_digits(p - 2, static_cast<int>(n % 100)) - 2;
    if (n > 0 || p > out) *--p = static_cast<char>('0' + n);
    return out + digits;
}

// round(a * 10^6), halves to even, on the exact value of a (0 <= a < 1e12), as printf rounds.
std::uint64_t scaled_by_million(double a) {
    // Almost always a * 10^6 lies clearly inside a half-integer interval even after its own
    // rounding (an error of at most half a unit in its last place), and the double tells.
    if (a < 4e9) {
        const double p = a * 1e6;
        const auto whole = static_cast<std::uint64_t>(p);   // the floor: p is not negative
        const double fraction = p - static_cast<double>(whole);   // exact
        if (std::fabs(fraction - 0.5) > p * 0x1p-51) return whole + (fraction > 0.5);
    }
#if defined(__SIZEOF_INT128__)
    // a = mantissa / 2^shift exactly.
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = static_cast<int>(bits >> 52);
    if (exponent == 0)
        exponent = 1;
    else
        mantissa |= std::uint64_t{1} << 52;
    const int shift = 1075 - exponent;   // at least 1 below 1e12
    if (shift >= 128) return 0;          // a < 2^-75: far below half a millionth
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * 1000000u;
    std::uint64_t q = static_cast<std::uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled - (static_cast<unsigned __int128>(q) << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    return q + (rest > half || (rest == half && (q & 1) != 0));
#else
    return UINT64_MAX;   // no exact arithmetic at hand: printf decides
#endif
}

char* write_fixed6(char* out, double v) {
    const double a = std::fabs(v);
    if (a < 1e12) {
        const std::uint64_t q = scaled_by_million(a);
        if (q != UINT64_MAX) {
            if (std::signbit(v)) *out++ = '-';
            out = write_unsigned(out, q / 1000000);
            *out++ = '.';
            const auto fraction = static_cast<int>(q % 1000000);
            out = write_two_digits(out, fraction / 10000);
            out = write_two_digits(out, fraction / 100 % 100);
            return write_two_digits(out, fraction % 100);
        }
    }
    return out + std::snprintf(out, fixed6_limit, "%f", v);
}

void Ausg(Converter& c, OutputBuffer& out, Instant t) {
    CivilTime local{};
    // A time the C library cannot break down gets the empty date 00.00.0000;00:00:00.
    if (!c.clock.breakdown(kurvilo::whole_seconds(t), local)) local = CivilTime{0, 0, 0, 0, 0, 0};
    char* p = out.room(date_limit + c.exported_columns.size() * (fixed6_limit + 1) + 1);
    p = write_date(p, local);
    if (c.fractions) p = write_milliseconds(p, kurvilo::fraction_microseconds(t) / 1000);
    const Settings& s = c.settings;
    for (std::uint16_t i : c.exported_columns) {
        const double v = c.values.Y[i];
        if (c.any_column_empty && c.column_empty[i]) {
            *p++ = ';';
        } else if (v > s.MaxWert) {
            std::memcpy(p, ";1.#IND00", 9);
            p += 9;
        } else if (v < s.MinWert || std::isnan(v)) {
            std::memcpy(p, ";-1.#IND00", 10);
            p += 10;
        } else {
            *p++ = ';';
            p = write_fixed6(p, v);
        }
    }
    if (++c.Geduld > 1000) {
        c.Geduld = 0;
        c.progress_shown = true;
        std::fprintf(c.console, "\r%02d.%02d.%04d", local.day, local.month, local.year);
        std::fflush(c.console);   // the console shows it now, not when a buffer fills
    }
    *p++ = '\n';
    out.advance(p);
}

int main(int argc, char** argv) {
    Converter c;
    c.interactive = input_is_terminal();
    if (argc < 2) {
        std::fputs("Benutzung:\nrohwand <rohdatei> [configdatei] [zieldatei]\n", c.console);
        return give_up(c, true);
    }
#ifdef _WIN32
    _tzset();
#else
    tzset();
#endif
    return run_conversion(c, argv[1], argc > 2 ? argv[2] : "config.txt", argc > 3 ? argv[3] : "temp.csv");
}

int run_conversion(Converter& c, const char* raw_path, const char* config_path, const char* target_path) {
    if (!read_configuration(c, config_path)) return give_up(c, true);
    if (!try_columns(c)) return give_up(c, false);
    finish_time_format(c);
    std::fputs("Beginne mit konvertieren...\n", c.console);
    c.values.aktzeit = conversion_start_time;
    return convert(c, raw_path, config_path, target_path);
}

}  // namespace rohwand
