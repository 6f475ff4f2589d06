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

// Starts the check of the open log's kept bytes when its index stands on unchecked ones of a
// grown log (after the first picture is drawn from them); true when one was started.
bool start_kept_check(AppState& state);

// Ends the check once it is done (waits for it when wait): bytes unchanged, the kept file is
// written again if worth it; bytes changed, the kept file is removed, the log scanned afresh,
// the view fitted again if it is still the one the opening fitted, and the window redrawn.
// False while the check runs (nothing done).
bool end_kept_check(AppState& state, Host& host, const LogSeams& seams, bool wait);

// Scans the open log again and shows its whole recording; does nothing without an open log.
void show_whole_file(AppState& state, Host& host, const LogSeams& seams);

}  // namespace kurvilo
