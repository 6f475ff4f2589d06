// The import filters in memory and in the per-user file "kurvilo.flf": one filter a line,
// extension, name, converter and configuration separated by ";". Loaded at start, written
// at exit; an empty list is never written, so emptying it in the dialog loses nothing.
#pragma once

#include "logdata/filter_entry.h"
#include "platform/file_type.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kurvilo {

struct AppState;

using FilterList = std::vector<FilterEntry>;

// The file's path in the per-user folder; none when there is no per-user folder.
std::optional<std::string> filter_list_path();

// One line of the file; none when it has fewer than three separators.
std::optional<FilterEntry> parse_filter_line(std::string_view line, int separator);

// Appends one filter per valid line of the file; a missing file leaves the list as it is.
void load_filter_list(AppState& app);
// Writes the list, when it holds at least one filter; a file that cannot be written is
// skipped silently, and the old file stays whole.
void save_filter_list(const AppState& app);
void free_filter_list(AppState& app);
void append_filter(AppState& app, FilterEntry entry);
// The first filter for the file at path: a plain extension equals the text after the path's
// last "."; an extension field with "*" or "?" (messung_*.csv, *.dat) is a pattern the whole
// file name must match. Letters A to Z are compared without case.
const FilterEntry* find_filter_for_path(const FilterList& filters, std::string_view path);

// The file types of the open dialog: every filter's name with "*." and its extension (a
// pattern as it stands), then CSV files, text files and all files.
std::vector<FileType> open_dialog_choices(const FilterList& filters);

}  // namespace kurvilo
