// The informational options of the viewer, "--version" and "--help": answered on standard
// output before any window exists, so they work without a display.
#pragma once

#include <string>
#include <vector>

namespace kurvilo {

enum class InfoOption { none, version, help };

// "--version" or "--help" as the only word after the program's name; anything else starts
// the viewer.
InfoOption info_option(const std::vector<std::string>& words);

std::string version_text();
std::string help_text();

}  // namespace kurvilo
