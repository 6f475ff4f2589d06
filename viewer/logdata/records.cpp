// Out-of-line members of the shared records, kept here so that LogFile stays opaque to
// every user of records.h.
#include "logdata/records.h"

#include "logdata/kept_check.h"
#include "logdata/log_file.h"

namespace kurvilo {

LogState::LogState() = default;
LogState::~LogState() = default;
LogState::LogState(LogState&&) noexcept = default;
LogState& LogState::operator=(LogState&&) noexcept = default;

void reset_log_bounds(LogState& log) {
    log.first_instant = 2147483647;
    log.last_instant = 0;
}

}  // namespace kurvilo
