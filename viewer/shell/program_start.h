// What the viewer program hands the shell when it starts: the steps of other subsystems behind
// the shell's seams, and the working directory. The window and the image export start alike.
#pragma once

#include "shell/shell.h"

#include <string>

namespace kurvilo {

// The settings search (with the settings file named as item 2), the import filters, the
// filter list file and the temporary logs behind the shell's steps.
ShellSeams program_seams(const StartupInput& input);

// The process's working directory as UTF-8; empty when it cannot be read.
std::string working_directory();

}  // namespace kurvilo
