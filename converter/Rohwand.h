// rohwand: the console converter from delimited raw data files to logs.
// This header holds the converter's settings, its column table, the value arrays the column
// formulas work on, and the converter's own functions (main, parse, assign, strtod, ParseTime, Ausg).
#pragma once

#include "base/local_time.h"
#include "line_reader.h"
#include "output_buffer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rohwand {

// The local-time library shared with the viewer: local dates and instants, mktime's results.
using CivilTime = kurvilo::LocalTime;
using kurvilo::Instant;
using kurvilo::LocalClock;

constexpr int value_slots = 1024;        // X, Y and Z each; formulas and raw fields index 1 to 1023
constexpr int stack_levels = 100;        // evaluation levels 0 to 99
constexpr std::size_t text_field_limit = 199;   // column names and formulas
constexpr std::size_t time_format_limit = 206;  // the Zeitformat value as written in the file

struct Settings {
    int field_separator = 44;            // "Separator", a character code
    int Minzeit = 0;                     // gap threshold in seconds, 0 off
    int Inspalten = 8;                   // "Spalten": fewest separators a converted raw line has
    int Startzeit = 0;                   // source of the first generated time (0 to 3)
    Instant Intervall = 0;               // time between generated times, to the microsecond; 0: times
                                         // from the lines
    int Kopfzeilen = 0;                  // leading raw lines skipped unread
    std::string time_format = "T.M.J h:m:s";
    int appendmode = 0;                  // "Erweitern"
    double MinWert = -1.79769e308;       // the decimal numbers as written, not the largest double
    double MaxWert = 1.79769e308;
    int Zeitfeld = 0;                    // field (1-based) where the time pattern starts; 0 and 1: the first
    int LeereZellen = 0;                 // not 0: output cells computed from an empty raw cell stay empty
};

// What a run passed over without stopping; told on standard error once the run is over, so that
// standard output stays as it always was.
struct Warnings {
    std::vector<std::string> configuration;     // unknown keys, one finished message each
    std::int64_t short_lines = 0;               // lines with too few fields
    std::int64_t first_short_line = 0;
    int first_short_fields = 0;
    std::int64_t incomplete_times = 0;          // rows with a date or time part the pattern did not find
    std::int64_t first_incomplete_line = 0;
    std::int64_t backwards = 0;                 // rows not later than the row before
    std::int64_t first_backwards_line = 0;
    Instant first_backwards_time = 0;
    Instant first_backwards_previous = 0;
    std::int64_t years_out_of_range = 0;        // rows skipped for a year outside first_year to last_year
    std::int64_t first_year_line = 0;
    std::int64_t first_year = 0;
    std::int64_t empty_cells = 0;               // cells a formula reads that are empty or hold no number
    std::int64_t first_empty_line = 0;
    int first_empty_index = 0;
    bool unfinished_last_line = false;          // a last line without line feed, not converted
    std::string last_line;
};

// What one step of an evaluation does to its level: start it at 0, or apply an operand to it.
enum class StepKind : std::uint8_t { reset_level, apply_constant, apply_x, apply_y, apply_z, apply_inner_level };

// A level's pending operation; which one applies at each step is fixed by the formula's text.
enum class Operation : std::uint8_t { none, multiply, add, subtract, divide, sin, cos, sqrt, log, log10, exp, td };

struct Step {
    StepKind kind;
    Operation operation;
    std::uint8_t level;
    std::uint16_t index;                 // element of X, Y or Z
    double constant;
};

// A column formula as its text is walked once: the steps that every evaluation repeats.
struct Formula {
    std::vector<Step> steps;
};

// The elements a column's formula reads that can hold an empty raw cell: X of this line, Z of
// the line before, and Y of columns before it (computed from this line).
struct ColumnInputs {
    std::vector<std::uint16_t> x;
    std::vector<std::uint16_t> z;
    std::vector<std::uint16_t> earlier_y;
};

struct ColumnDef {
    int exported = 0;
    std::string name;
    std::string formula;
    Formula parsed;
    ColumnInputs inputs;
};

// The X elements of one raw line whose cells a formula reads but which are empty, hold no number
// or are missing from the line.
struct EmptyCells {
    std::array<bool, value_slots> is_empty{};
    std::vector<std::uint16_t> list;

    void add(std::uint16_t index) {
        if (is_empty[index]) return;
        is_empty[index] = true;
        list.push_back(index);
    }
    void clear() {
        for (std::uint16_t i : list) is_empty[i] = false;
        list.clear();
    }
    bool any() const { return !list.empty(); }
};

// The values formulas read and the evaluation stack. The stack's values persist from one
// evaluation to the next, because a function level starts from what its slot last held.
struct Values {
    std::array<double, value_slots> X{};
    std::array<double, value_slots> Y{};
    std::array<double, value_slots> Z{};
    std::array<double, stack_levels> Stack{};
    Instant aktzeit = 0;                 // time of the row being converted
    Instant altzeit = 0;                 // time of the previous converted row, 0 before the first
};

struct Converter {
    Settings settings;
    std::vector<ColumnDef> feld;         // entry 0 is the table's heading row, never evaluated
    int spalten = 0;
    Values values;
    // Derived from the column table: what the rows need, so that nothing else costs time.
    std::vector<std::uint16_t> exported_columns;
    std::vector<std::uint16_t> z_indices;          // Z elements the formulas read: only these are copied
    std::array<bool, value_slots> x_needed{};      // X elements the formulas read, directly or through Z
    int last_x_needed = 0;
    std::vector<std::uint16_t> x_needed_list;      // the same elements, in rising order
    // With LeereZellen: empty cells of this line and of the line before (the one Z holds); they
    // swap at each row.
    std::array<EmptyCells, 2> empty_cells;
    int this_line = 0;
    // With LeereZellen: which columns the last row left empty; gap rows repeat it.
    std::vector<char> column_empty;
    bool any_column_empty = false;
    bool fractions = false;                      // every row's time carries ".mmm" (f in the time format, or a
                                                 // fractional Intervall); otherwise none
    int SatzNr = 0;
    int Geduld = 0;
    int values_read = 0;
    std::int64_t lines_read = 0;                 // raw lines read so far, header lines included
    bool progress_shown = false;                 // a progress line stands open on the console
    Warnings warnings;
    LocalClock clock;
    std::FILE* console = stdout;
    std::FILE* warning_console = stderr;
    bool interactive = false;                    // standard input is a terminal: prompt and wait after errors
};

// A parsed formula, or the message that ends the program instead.
struct ParseResult {
    Formula formula;
    std::string error;
};

// Result of reading a date and time: the instant, where the line continues, whether a date or
// time part was not found (it kept its start value), and the year the date lands in once
// months, days and times out of range have carried over.
struct TimeRead {
    Instant instant;
    char* rest;
    bool incomplete;
    std::int64_t year;
};

// Steps of a finished time format. A delimiter step reads the text before the delimiter into its
// field; a digits step, from a run of different letters such as JJJJMMTT, reads exactly as many
// digits as the letters of its part.
enum class TimeField : std::int8_t { none, day, month, year, hour, minute, second, fraction };
enum class TimeStepKind : std::uint8_t { up_to_delimiter, fixed_digits };
struct TimePattern {
    struct Step {
        TimeStepKind kind;
        char delimiter;          // up_to_delimiter only
        TimeField field;
        std::uint8_t digits;     // fixed_digits only
    };
    std::vector<Step> steps;
};

// Years a row may carry; rows dated outside are skipped with a warning.
constexpr std::int64_t first_year = 1900;
constexpr std::int64_t last_year = 9999;

// Runs the converter with the program's arguments; gives the exit status.
int main(int argc, char** argv);

// The whole run after the command line: configuration, trial evaluation, conversion, warnings.
// Gives the exit status.
int run_conversion(Converter& converter, const char* raw_path, const char* config_path, const char* target_path);

// Walks a formula's text once, exactly as an evaluation walks it, and keeps its steps.
ParseResult parse(const std::string& formula, std::string_view column_name);

// Applies an operand to a level's value by the level's pending operation.
double assign(Operation operation, double value, double operand, double elapsed_seconds);

// Evaluates a parsed formula with the current values.
double evaluate(const Formula& formula, Values& values);

// Reads a number at [begin, end) exactly as the C library's "%lf" conversion reads it there.
// Gives false, leaving `out` alone, when no number can be read.
bool strtod(const char* begin, const char* end, double& out);

// The pattern's letters name fields, every other character is a delimiter; a character between
// two apostrophes ('T') is a delimiter that ends the current field. Different letters that touch
// (JJJJMMTT) read as many digits as each has letters.
TimePattern compile_time_pattern(std::string_view finished_format);

// Reads a date and time from [text, end) by the pattern, starting from 1 January 2000.
TimeRead ParseTime(const TimePattern& pattern, char* text, char* end, LocalClock& clock);

// The line loop: every accepted raw line gives one row (and perhaps a gap row before it).
void convert_lines(Converter& converter, LineReader& reader, OutputBuffer& out, const TimePattern& pattern);

// Writes one output row at time t (date, time, the exported cells, line feed) and shows progress.
void Ausg(Converter& converter, OutputBuffer& out, Instant t);

// Most bytes write_fixed6 writes: "%lf" of the largest double has 309 digits before the point.
constexpr std::size_t fixed6_limit = 320;

// Writes v as "%lf" writes it (six decimals, "." as the point) and gives the end.
char* write_fixed6(char* out, double v);

// Configuration file: both passes, the export flags and the length checks. Gives false after
// printing why the file cannot be used.
bool read_configuration(Converter& converter, const char* path);
bool read_configuration(Converter& converter, std::FILE* file);

// Prints the column listing and evaluates every formula once; false after a formula error.
bool try_columns(Converter& converter);

// Cuts the time format at its last ";", appends the separator and prints the settings lines.
void finish_time_format(Converter& converter);

// Prints the warnings gathered so far on the warning console, one line each.
void tell_warnings(Converter& converter, bool after_open_line);

// The first `limit` characters of a text (UTF-8 when it is valid UTF-8, else one byte each),
// with "..." when something was cut.
std::string first_characters(std::string_view text, std::size_t limit);

}  // namespace rohwand
