// The informational options of the viewer, "--version" and "--help": answered on standard
// output before any window exists, so they work without a display.
#pragma once

#include <string>

namespace kurvilo {

enum class InfoOption { none, version, help };

// "--version" or "--help" as the only argument; anything else starts the viewer.
InfoOption info_option(int argc, const char* const* argv);

std::string version_text();
std::string help_text();

}  // namespace kurvilo
