// The viewer's command line: an optional log, an optional settings file and the option
// "/TOTAL" anywhere in the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kurvilo {

// Splits the command-line text as the entry point receives it (without the program's name):
// words end at a space, a double quote opens an item that ends at the next double quote, and
// an unclosed quote drops its fragment and everything after it. Item 0 is executable_path.
std::vector<std::string> split_command_line(const std::string& executable_path, std::string_view text);

// The items without Qt's own options (-platform NAME, -style NAME, -reverse, ... also with two
// dashes) and their values: Qt reads those from the command line itself on every platform,
// so they never name a log, a settings file or an export. Item 0 is kept.
std::vector<std::string> without_toolkit_options(const std::vector<std::string>& items);

// The log named on the command line as a path from the root: a relative name is taken from
// the working directory, so that the settings search finds its folder's "kurvilo.ini" and the
// settings file records this very file. An empty or absolute path stays as it is.
std::string absolute_log_path(const std::string& working_directory, const std::string& path);

// Case-sensitive substring search in the full command line, executable path included.
bool has_total_option(std::string_view full_command_line);

}  // namespace kurvilo
