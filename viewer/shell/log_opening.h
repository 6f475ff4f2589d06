// Opening a log and scanning it again ("Gesamte Datei"), each followed by the whole-recording
// fit where the view is to show all of the log.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <string>

namespace kurvilo {

// Makes the file at path the open log (on any failure no log is open afterwards) and shows its
// whole recording, unless it is the log whose view the settings hold.
void open_log(AppState& state, Host& host, const std::string& path, const LogSeams& seams);

// Scans the open log again and shows its whole recording; does nothing without an open log.
void show_whole_file(AppState& state, Host& host, const LogSeams& seams);

}  // namespace kurvilo
