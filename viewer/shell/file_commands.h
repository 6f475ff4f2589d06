// The commands of the "&Datei" menu that work with files the user picks: opening a log,
// loading and saving the settings, and exporting the channel palette.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <string>

namespace kurvilo {

// "Ö&ffnen": the open dialog with the import filters' file types, then open_log with the
// chosen file; the window is repainted also after a cancel.
void open_log_from_dialog(AppState& app, Host& host, const LogSeams& seams);

// "Einstellungen &laden": loads a chosen settings file (the window moves to its rectangle),
// which becomes the settings file in use, readable or not.
void load_settings_from_dialog(AppState& app, Host& host);

// "Einstellungen &sichern": writes the settings to a chosen file, which becomes the settings
// file in use, also when it cannot be written.
void save_settings_from_dialog(AppState& app, Host& host);

// "&Palette speichern": one channel header cell per channel, written to a chosen file.
void export_palette(const AppState& app, Host& host);

// A channel as the log's header cell with all six parts: name, colour, visibility, unit,
// line style and offset, ended by a line feed.
std::string palette_line(const Channel& channel);

}  // namespace kurvilo
