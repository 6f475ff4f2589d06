// Opening and closing a log: the header with its channel cells, the channel table, the title,
// and the range scan that follows.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <string>

namespace kurvilo {

// Makes the file at path the open log; on any failure no log is open afterwards.
void open_log(AppState& state, Host& host, const std::string& path, const LogSeams& seams);

// Releases the open log (writing the settings file first); also called when none is open.
void close_log(AppState& state, Host& host, const LogSeams& seams);

}  // namespace kurvilo
