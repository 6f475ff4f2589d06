// Starts the Qt application of the viewer. Declared without Qt types so that main.cpp
// needs no Qt header.
#pragma once

namespace kurvilo {

struct ShellSeams;    // shell/shell.h
struct StartupInput;

int run_qt_app(int argc, char** argv);

// The settings search, the import filters and the temporary logs behind the shell's steps,
// as the program wires them (the window tests start the same way).
ShellSeams program_seams(const StartupInput& input);

}  // namespace kurvilo
