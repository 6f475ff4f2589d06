// Loading, saving and searching the import filters.
#include "filters/filter_list.h"

#include "logdata/records.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstddef>
#include <limits>

namespace kurvilo {
namespace {

// Every line the viewer writes is far shorter; longer lines keep their start.
constexpr std::size_t line_bytes_max = 64 * 1024;
// Thousands of filters fit; a larger file is read only this far.
constexpr std::size_t file_bytes_max = 4 * 1024 * 1024;

// The file is always written with ";". Lines are split at ";" too, whatever the separator
// setting of the logs says, so that a file written under one setting is read back under any
// other; a line that has fewer than three ";" but three of the separator setting (written by
// hand to match it) is still taken.
constexpr char file_separator = ';';

char fold_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_without_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold_letter(a[i]) != fold_letter(b[i])) return false;
    }
    return true;
}

bool is_pattern(std::string_view extension) { return extension.find_first_of("*?") != std::string_view::npos; }

// The whole name against a pattern of "*" (any run of characters) and "?" (one character),
// letters A to Z without case.
bool matches_pattern(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || fold_letter(pattern[p]) == fold_letter(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::optional<FilterEntry> split_filter_line(std::string_view line, char separator) {
    std::string_view fields[3];
    for (auto& field : fields) {
        const std::size_t end = line.find(separator);
        if (end == std::string_view::npos) return std::nullopt;
        field = line.substr(0, end);
        line.remove_prefix(end + 1);
    }
    return FilterEntry{std::string(fields[0]), std::string(fields[1]), std::string(fields[2]), std::string(line)};
}

// A line break inside a field would split the filter over two lines.
std::string_view first_line(const std::string& text) {
    return std::string_view(text).substr(0, text.find_first_of("\r\n"));
}

}  // namespace

std::optional<std::string> filter_list_path() {
    const auto folder = per_user_folder();
    if (!folder) return std::nullopt;
    return join_path(*folder, "kurvilo.flf");
}

std::optional<FilterEntry> parse_filter_line(std::string_view line, int separator) {
    if (auto entry = split_filter_line(line, file_separator)) return entry;
    if (separator > 0 && separator < 256 && separator != file_separator && separator != '\n') {
        return split_filter_line(line, static_cast<char>(separator));
    }
    return std::nullopt;
}

void load_filter_list(AppState& app) {
    const auto path = filter_list_path();
    if (!path) return;
    const auto lines = read_text_lines(*path, std::numeric_limits<std::size_t>::max(), line_bytes_max, file_bytes_max);
    if (!lines) return;
    for (const std::string& line : *lines) {
        if (auto entry = parse_filter_line(line, app.settings.separator)) append_filter(app, std::move(*entry));
    }
}

void save_filter_list(const AppState& app) {
    const auto path = filter_list_path();
    if (app.filters.empty() || !path) return;
    std::string text;
    for (const FilterEntry& f : app.filters) {
        for (const std::string* field : {&f.extension, &f.name, &f.converter}) {
            text += first_line(*field);
            text += file_separator;
        }
        text += first_line(f.config);
        text += '\n';
    }
    create_private_folder(*per_user_folder());
    write_text_file(*path, text);
}

void free_filter_list(AppState& app) { app.filters.clear(); }

void append_filter(AppState& app, FilterEntry entry) { app.filters.push_back(std::move(entry)); }

const FilterEntry* find_filter_for_path(const FilterList& filters, std::string_view path) {
    const std::string_view name = file_name_of(path);
    const std::size_t dot = path.rfind('.');
    for (const FilterEntry& f : filters) {
        if (is_pattern(f.extension) ? matches_pattern(f.extension, name)
                                    : dot != std::string_view::npos && equal_without_case(f.extension, path.substr(dot + 1)))
            return &f;
    }
    return nullptr;
}

// The filters come first; the built-in log types stay on offer after them, so a user with one
// filter still opens ordinary logs by their type.
std::vector<FileType> open_dialog_choices(const FilterList& filters) {
    std::vector<FileType> choices;
    for (const FilterEntry& f : filters) choices.push_back({f.name, is_pattern(f.extension) ? f.extension : "*." + f.extension});
    choices.push_back({"CSV-Dateien", "*.csv"});
    choices.push_back({"Textdateien", "*.txt"});
    choices.push_back({"alle Dateien", "*.*"});
    return choices;
}

}  // namespace kurvilo
