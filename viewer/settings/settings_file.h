// The settings file: nineteen lines holding the user's preferences, the main window's
// rectangle, the last view and the path of the log that was open; then lines older versions do
// not read: the fraction of window_start, the axes per unit and each strip's scale. Numbers are written and
// read without the process locale, so the file keeps decimal points under any locale.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"
#include "platform/safe_writer.h"

#include <string>
#include <vector>

namespace kurvilo {

inline constexpr std::size_t settings_line_count = 19;
// Line 20 the fraction of window_start, 21 the axes per unit (0 or 1), 22 the count k of strips,
// 23 to 22 + k one strip each as "%f;%f;%s" (offset, range, the unit as the rest of the line).
inline constexpr std::size_t strips_max = 256;
inline constexpr std::size_t settings_lines_max = 22 + strips_max;

// The file's text (lines ended by "\n") with the given window rectangle on lines 1 to 4.
std::string format_settings(const AppState& app, const WindowRect& window);

// Takes the lines one by one into their fields (a missing line or one that does not convert
// leaves its field unchanged) and moves the main window to the loaded rectangle.
void take_settings_lines(AppState& app, Host& host, const std::vector<std::string>& lines);

// The lines of a settings file, at most settings_lines_max; none when it cannot be read.
std::optional<std::vector<std::string>> read_settings_lines(const std::string& path);

// Loads the file at path and moves the main window to the loaded rectangle. False, with
// nothing changed, when the file cannot be read.
bool load_settings(AppState& app, Host& host, const std::string& path);

// Writes the settings to path, lines 1 to 4 from the main window's restored rectangle (the
// stored one while there is no window). False, with the old file intact, when it cannot be
// written; the per-user folder is created on its first write.
WriteResult save_settings(const AppState& app, const Host& host, const std::string& path);

}  // namespace kurvilo
