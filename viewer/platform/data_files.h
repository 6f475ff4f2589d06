// Where the viewer finds the files it ships with (manual, licence text, examples): beside its
// executable, as in the build folder or a Windows program folder, else in the share folder of
// an installation, <prefix>/share/kurvilo/ next to <prefix>/bin/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kurvilo {

// Where a shipped file is looked for, in this order: <exe folder>/name and
// <exe folder>/../share/kurvilo/name.
std::vector<std::string> data_file_candidates(std::string_view exe_path, std::string_view name);

// The first of the candidates that is an existing regular file; empty when there is none.
std::string find_data_file(std::string_view exe_path, std::string_view name);

// The manual's file name: the executable's own name with ".pdf" in place of its extension, or
// appended when it has none (kurvilo.exe and kurvilo both give kurvilo.pdf).
std::string manual_file_name(std::string_view exe_path);

// The manual of the viewer at exe_path, as find_data_file finds it.
std::string find_manual(std::string_view exe_path);

}  // namespace kurvilo
