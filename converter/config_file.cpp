// The configuration file: setting lines (key=value) and column lines (name;formula), read in
// a sizing pass and a reading pass, with the tolerances of a file saved from a spreadsheet:
// a leading quote, trailing semicolons and decimal commas in formulas.
#include "Rohwand.h"

#include "base/fraction_text.h"

#include "platform.h"

#include <algorithm>
#include <cstring>

namespace rohwand {
namespace {

// Ties a key to a pointer to member, so read_setting can store through `c.settings.*k.field`
// without a branch per key. is_known_key searches the same tables, so a new whole-number or
// decimal setting needs just a table row.
struct IntKey {
    std::string_view key;
    int Settings::*field;
};
constexpr IntKey int_keys[] = {
    {"Separator", &Settings::field_separator}, {"Minzeit", &Settings::Minzeit},
    {"Spalten", &Settings::Inspalten},         {"Startzeit", &Settings::Startzeit},
    {"Kopfzeilen", &Settings::Kopfzeilen},     {"Erweitern", &Settings::appendmode},
    {"Zeitfeld", &Settings::Zeitfeld},
    {"LeereZellen", &Settings::LeereZellen},
};

struct DoubleKey {
    std::string_view key;
    double Settings::*field;
};
constexpr DoubleKey double_keys[] = {{"Minwert", &Settings::MinWert}, {"Maxwert", &Settings::MaxWert}};

// The first character is left out of the count: ";a;b" gives 1, and an empty range gives 0.
int count_after_first(const char* begin, const char* end, char c) {
    int n = 0;
    for (const char* p = begin + 1; p < end; ++p) n += *p == c;
    return n;
}

// Looser than read_line on purpose of order: here the line feed has not yet become a semicolon, so
// "Summe;X1" shows one semicolon now and two later. Setting lines such as "Separator=44;" count
// too, so the result serves as a size hint and not as the number of columns.
bool counts_as_column(const Line& line) {
    return line.begin < line.end && *line.begin != ' ' && count_after_first(line.begin, line.end, ';') > 0;
}

bool is_known_key(std::string_view key) {
    for (const IntKey& k : int_keys)
        if (key == k.key) return true;
    for (const DoubleKey& k : double_keys)
        if (key == k.key) return true;
    // These two keys are handled by name in read_setting and stand in no table; without this line
    // they would work but still raise the unknown-key warning.
    return key == "Zeitformat" || key == "Intervall";
}

// "Intervall": the whole seconds as "%d;" reads them, then a fraction after a point or a comma
// (its digits cut to the microsecond); a value that does not scan leaves the setting.
void read_interval(const std::string& value, Instant& field) {
    int seconds = 0;
    int end = 0;
    // %n stores how many characters were consumed and does not add to the return value, so success
    // is 1. That offset finds the point or comma after the seconds.
    if (std::sscanf(value.c_str(), "%d%n", &seconds, &end) != 1) return;
    Instant interval = seconds;
    const std::size_t at = static_cast<std::size_t>(end);
    if (at < value.size() && (value[at] == '.' || value[at] == ',')) {
        std::size_t digits_end = at + 1;
        while (digits_end < value.size() && value[digits_end] >= '0' && value[digits_end] <= '9') ++digits_end;
        if (const auto us = kurvilo::fraction_microseconds_of(std::string_view(value).substr(at + 1, digits_end - at - 1))) {
            // The sign comes from the text because "-0,5" scans as 0, which has lost its minus.
            // "-1,5" gives -1 second and then -500000 microseconds, so both parts pull the same
            // way.
            const bool negative = value.find('-') < at;
            interval += Instant::from_microseconds(negative ? -*us : *us);
        }
    }
    field = interval;
}

// A misspelt key would otherwise change nothing without a word.
void warn_unknown_key(Converter& c, std::string_view key, std::int64_t line_number) {
    char number[32];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(line_number));
    c.warnings.configuration.push_back("Warnung: unbekannter Schl\xC3\xBCssel \"" + first_characters(key, 60) +
                                       "\" in Zeile " + number + " der Configdatei!\n");
}

// Unrecognised keys and values that do not scan leave the settings as they are.
bool read_setting(Converter& c, const char* begin, const char* equals, const char* end, std::int64_t line_number) {
    if (*begin == '"') ++begin;
    // The key is everything before the equals sign, compared exactly: a space before the sign or
    // another letter case makes it unknown.
    const std::string_view key(begin, static_cast<std::size_t>(equals - begin));
    const std::string value(equals + 1, end);
    if (!is_known_key(key)) warn_unknown_key(c, key, line_number);
    for (const IntKey& k : int_keys) {
        int v;
        // sscanf returns 1 once the number is converted, whether or not the semicolon follows, so
        // "44" and "44;;" both give 44. The && order keeps v from being read when nothing was
        // stored in it.
        if (key == k.key && std::sscanf(value.c_str(), "%d;", &v) == 1) c.settings.*k.field = v;
    }
    for (const DoubleKey& k : double_keys) {
        double v;
        if (key == k.key && std::sscanf(value.c_str(), "%lf;", &v) == 1) c.settings.*k.field = v;
    }
    if (key == "Intervall") read_interval(value, c.settings.Intervall);
    if (key == "Zeitformat") {
        if (value.size() > time_format_limit) {
            std::fprintf(c.console, "Zeitformat ist l\xC3\xA4nger als %zu Zeichen!\n", time_format_limit);
            return false;
        }
        // Stored with the semicolon that replaced the line feed; finish_time_format cuts it later.
        // The length check above counts that semicolon as well.
        c.settings.time_format = value;
    }
    return true;
}

// Needs a semicolon in the range, otherwise memchr gives null; read_line ensures it by asking for
// two. The line is edited in place.
bool read_column(Converter& c, char* begin, char* end) {
    char* first = static_cast<char*>(std::memchr(begin, ';', static_cast<std::size_t>(end - begin)));
    std::string_view name(begin, static_cast<std::size_t>(first - begin));
    if (name.starts_with('"')) {
        name.remove_prefix(1);
        // A quoted name ends at its closing quote; without one, find gives npos and substr keeps
        // the rest.
        name = name.substr(0, name.find('"'));
    }
    char* formula_end = first + 1;
    // Commas must become points before the formula is cut out, and the name, lying before the
    // first semicolon, keeps its own. "X1*0,5;;" yields the formula "X1*0.5".
    for (char* p = first + 1; p < end; ++p)
        if (*p == ',') *p = '.';
    while (formula_end < end && *formula_end != ';' && *formula_end != ' ') ++formula_end;
    const std::string_view formula(first + 1, static_cast<std::size_t>(formula_end - first - 1));

    const auto entry = c.feld.size();
    if (name.size() > text_field_limit) {
        std::fprintf(c.console, "Spalte %zu: Name ist l\xC3\xA4nger als %zu Zeichen!\n", entry, text_field_limit);
        return false;
    }
    if (formula.size() > text_field_limit) {
        // The name is a view into the line with no terminating zero, hence the explicit length.
        std::fprintf(c.console, "Spalte %.*s: Formel ist l\xC3\xA4nger als %zu Zeichen!\n", static_cast<int>(name.size()),
                     name.data(), text_field_limit);
        return false;
    }
    ColumnDef column;
    // Name and formula are copied into strings here, so the column keeps nothing that points into
    // the line.
    column.name = name;
    column.formula = formula;
    c.feld.push_back(std::move(column));
    return true;
}

bool read_line(Converter& c, Line line, std::int64_t line_number) {
    char* begin = line.begin;
    char* end = line.end;
    // With the line feed turned into a semicolon, "name;formula" has the two semicolons a column
    // needs. A last line without a line feed must bring its second one itself.
    if (char* lf = static_cast<char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)))) *lf = ';';
    // Tested before the column rules, so any line with an equals sign is a setting, even one that
    // starts with a space or holds semicolons.
    if (const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<std::size_t>(end - begin))))
        return read_setting(c, begin, equals, end, line_number);
    // A leading space switches a column line off.
    if (begin == end || *begin == ' ' || count_after_first(begin, end, ';') < 2) return true;
    return read_column(c, begin, end);
}

// A "#" whose next "#" is followed by 2: the visibility part marks a column that is only computed.
int export_flag(const std::string& name) {
    const auto first = name.find('#');
    if (first == std::string::npos) return 1;
    const auto second = name.find('#', first + 1);
    // "Druck#1#2" gives 0, while "Druck", "Druck#2" and "Druck#1#1" give 1. Just the one character
    // after the second "#" is looked at.
    return second != std::string::npos && second + 1 < name.size() && name[second + 1] == '2' ? 0 : 1;
}

void add_once(std::vector<std::uint16_t>& list, std::uint16_t index) {
    if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

// What the rows need of a column's formula: the raw fields it reads, and what an empty cell
// reaches through.
void note_inputs(Converter& c, ColumnDef& col, int column) {
    for (const Step& s : col.parsed.steps) {
        switch (s.kind) {
            case StepKind::apply_x: add_once(col.inputs.x, s.index); break;
            case StepKind::apply_z:
                add_once(col.inputs.z, s.index);
                add_once(c.z_indices, s.index);
                break;
            case StepKind::apply_y:
                // Y of this column or a later one still holds the last row's result.
                if (s.index > 0 && s.index < column) add_once(col.inputs.earlier_y, s.index);
                continue;
            case StepKind::reset_level: case StepKind::apply_constant: case StepKind::apply_inner_level: continue;
        }
        // Reached by X and Z steps alone, since the other cases continue the loop. Z counts
        // because it holds X of the line before, so that raw field has to be read too.
        c.x_needed[s.index] = true;
        c.last_x_needed = std::max<int>(c.last_x_needed, s.index);
    }
}

}  // namespace

bool read_configuration(Converter& c, const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    FileStamp stamp;
    // Clearing the pointer after closing sends this case into the same message as a file that did
    // not open. The stamp is looked at only if stamp_of succeeded.
    if (file && (!stamp_of(file, stamp) || stamp.is_directory)) {   // a folder opens on POSIX but holds no lines
        std::fclose(file);
        file = nullptr;
    }
    if (!file) {
        std::fprintf(c.console, "Configdatei %s nicht gefunden!\n", path);
        return false;
    }
    // The overload leaves the file open, so it is closed here on success and failure alike.
    const bool ok = read_configuration(c, file);
    std::fclose(file);
    return ok;
}

bool read_configuration(Converter& c, std::FILE* file) {
    LineReader reader(file);
    int counted = 0;
    for (;;) {
        const Line line = reader.next();
        // Counted before the end-of-file test, because the last line arrives together with at_eof.
        counted += counts_as_column(line);
        if (line.at_eof) break;
    }
    std::fprintf(c.console, "%d Spalten\n", counted);
    reader.rewind();
    c.feld.reserve(static_cast<std::size_t>(counted) + 5);
    bool ok = true;
    for (std::int64_t line_number = 1;; ++line_number) {
        const Line line = reader.next();
        ok = read_line(c, line, line_number);
        if (!ok || line.at_eof) break;
    }
    if (!ok) return false;
    c.spalten = static_cast<int>(c.feld.size());
    std::fprintf(c.console, " %d gelesene Spalten\n", c.spalten);
    // spalten includes the heading entry 0, so 1024 entries mean 1023 real columns, the highest
    // index Y can hold. The 16-bit column numbers below rely on this limit too.
    if (c.spalten > value_slots) {
        std::fprintf(c.console, "Mehr als %d Ausgabespalten!\n", value_slots - 1);
        return false;
    }
    for (std::size_t i = 1; i < c.feld.size(); ++i) {
        c.feld[i].exported = export_flag(c.feld[i].name);
        if (c.feld[i].exported) c.exported_columns.push_back(static_cast<std::uint16_t>(i));
    }
    return true;
}

// Must follow read_configuration, which fills feld and the export flags. It stops at the first
// formula that does not parse, leaving later columns without steps.
bool try_columns(Converter& c) {
    for (int i = 1; i < c.spalten; ++i) {
        ColumnDef& col = c.feld[static_cast<std::size_t>(i)];
        std::fprintf(c.console, "%2d: %-20s %d %-20s\n", i, col.name.c_str(), col.exported, col.formula.c_str());
        ParseResult parsed = parse(col.formula, col.name);
        if (!parsed.error.empty()) {
            std::fputs(parsed.error.c_str(), c.console);
            return false;
        }
        col.parsed = std::move(parsed.formula);
        // Reads col.parsed, so it has to come after the move above.
        note_inputs(c, col, i);
        // Going in rising order lets a formula that reads Y of an earlier column see that column's
        // trial result.
        c.values.Y[static_cast<std::size_t>(i)] = evaluate(col.parsed, c.values);
    }
    // Runs after the loop, when last_x_needed is final; scanning the flags gives rising order
    // without duplicates.
    for (int i = 1; i <= c.last_x_needed; ++i)
        if (c.x_needed[static_cast<std::size_t>(i)]) c.x_needed_list.push_back(static_cast<std::uint16_t>(i));
    // Indexed by column number; at least one element exists even if the file held no columns.
    c.column_empty.assign(static_cast<std::size_t>(std::max(c.spalten, 1)), 0);
    return true;
}

void finish_time_format(Converter& c) {
    std::string& format = c.settings.time_format;
    const auto last = format.rfind(';');
    if (last != std::string::npos) format.erase(last);
    // A zero separator would end the pattern as a C string; there is nothing to append then.
    if (const char separator = static_cast<char>(c.settings.field_separator)) format += separator;
    std::fprintf(c.console, "Zeitformat= [%s], Kopfzeilen=%d\n", format.c_str(), c.settings.Kopfzeilen);
    std::fprintf(c.console, "Maxwert=%lf, Minwert=%lf\n", c.settings.MaxWert, c.settings.MinWert);
}

}  // namespace rohwand
