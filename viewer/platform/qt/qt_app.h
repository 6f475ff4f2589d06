// Starts the Qt application of the viewer. Declared without Qt types so that main.cpp
// needs no Qt header.
#pragma once

namespace kurvilo {

int run_qt_app(int argc, char** argv);

}  // namespace kurvilo
