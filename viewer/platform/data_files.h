// Where the viewer finds the files it ships with (manual, licence text, examples): beside its
// executable, as in the build folder or a Windows program folder, else in the share folder of
// an installation, <prefix>/share/kurvilo/ next to <prefix>/bin/.
#pragma once

#include <string>
#include <string_view>

namespace kurvilo {

// The path of the first existing regular file among <exe folder>/name and
// <exe folder>/../share/kurvilo/name; empty when there is neither.
std::string find_data_file(std::string_view exe_path, std::string_view name);

// The manual's file name: the executable's own name with ".pdf" in place of its extension, or
// appended when it has none (kurvilo.exe and kurvilo both give kurvilo.pdf).
std::string manual_file_name(std::string_view exe_path);

// The manual of the viewer at exe_path, as find_data_file finds it.
std::string find_manual(std::string_view exe_path);

}  // namespace kurvilo
