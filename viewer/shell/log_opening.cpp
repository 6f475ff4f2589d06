// The data layer opens and scans; the view is fitted here, with the chart's plot geometry.
#include "shell/log_opening.h"

#include "chart/whole_recording_fit.h"
#include "logdata/log_open.h"
#include "logdata/range_scan.h"

namespace kurvilo {

void open_log(AppState& state, Host& host, const std::string& path, const LogSeams& seams) {
    if (const auto found = open_log_file(state, host, path, seams))
        fit_whole_recording(state, *found, host.client_width(), host.client_height());
}

void show_whole_file(AppState& state, Host& host, const LogSeams& seams) {
    if (const auto found = scan_range(state, host, seams))
        fit_whole_recording(state, *found, host.client_width(), host.client_height());
}

}  // namespace kurvilo
