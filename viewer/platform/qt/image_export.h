// The headless image export: "kurvilo --export FILE [--size WxH] LOG" draws what the window of
// that client size would show into a PNG, PDF or SVG file, without a display.
#pragma once

#include <string>
#include <vector>

namespace kurvilo {

// Runs the export of words (the command line after the program's name, without Qt's own
// options) before any window exists; Qt gets argc and argv as they came. Returns the exit
// code (0 when the file was written). Messages go to standard error, never into message boxes.
int run_image_export(const std::vector<std::string>& words, int argc, char** argv);

}  // namespace kurvilo
