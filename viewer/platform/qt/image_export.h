// The headless image export: "kurvilo --export FILE [--size WxH] LOG" draws what the window of
// that client size would show into a PNG, PDF or SVG file, without a display.
#pragma once

namespace kurvilo {

bool is_export_command(int argc, char** argv);

// Runs the export before any window exists; returns the exit code (0 when the file was
// written). Messages go to standard error, never into message boxes.
int run_image_export(int argc, char** argv);

}  // namespace kurvilo
