// The range scan of the open log and the view it fits: first and last instant, one minimum and
// one maximum over all cells of all channels (found by the row pass), and the rescaling.
#include "logdata/range_scan.h"

#include "chart/view_clamp.h"
#include "chart/window_plot.h"
#include "logdata/kept_index.h"
#include "logdata/log_file.h"
#include "logdata/log_open.h"
#include "logdata/row_scan.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kurvilo {

namespace {

void fit_view(const RowScan& found, int client_width, ViewState& view) {
    // Without a single value there is no vertical scale to fit; the vertical view stays.
    if (found.any_value) {
        if (const auto scale = scale_for_values(found.minimum, found.maximum)) {
            view.value_range = scale->value_range;
            view.value_offset = scale->value_offset;
        }
    }
    view.window_start = found.first;
    // The whole recording inside the window's plot, its last row too; a window without a plot
    // has no width to fit into, and its scale stays.
    const int plot_width = window_plot(client_width).width;
    if (plot_width > 0)
        view.seconds_per_pixel = whole_recording_seconds_per_pixel(found.last - found.first, plot_width);
}

// "%E" of v: the leading integer (sign included) and the exponent.
void decompose(float v, int& mantissa, int& exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%E", static_cast<double>(v));
    mantissa = static_cast<int>(std::strtol(text, nullptr, 10));
    const char* e = std::strchr(text, 'E');
    exponent = e == nullptr ? 0 : static_cast<int>(std::strtol(e + 1, nullptr, 10));
}

// k times ten to the e, written as "%d.0E%+d" and read back in single precision.
float compose(int mantissa, int exponent) {
    char text[64];
    std::snprintf(text, sizeof text, "%d.0E%+d", mantissa, exponent);
    return std::strtof(text, nullptr);
}

// The rows' results from the kept index when it fits the log as it is now, else from a scan,
// which is then kept.
RowScan kept_or_scanned_rows(LogFile& file, int channel_count, char separator, const LogSeams& seams) {
    const std::optional<std::string> kept = seams.kept_index_path ? seams.kept_index_path(file.path()) : std::nullopt;
    if (kept) {
        if (const std::optional<RowScan> taken = take_kept_index(file, *kept, channel_count, separator)) return *taken;
    }
    const RowScan found = scan_rows(file, channel_count, separator, scan_threads_for(file.file_size()));
    if (kept && found.rows > 0) keep_index(file, *kept, channel_count, separator, found);
    return found;
}

}  // namespace

std::optional<ValueScale> scale_for_values(float minimum, float maximum) {
    const float span = (maximum - minimum) * 1.2f;
    if (!std::isfinite(span) || span < 0) return std::nullopt;
    int m, e;
    decompose(span, m, e);
    ValueScale scale;
    scale.value_range = compose(m + 1, e);
    const float bottom = minimum - scale.value_range / 10;
    if (!std::isfinite(bottom)) return std::nullopt;
    decompose(bottom, m, e);
    scale.value_offset = compose(m, e);
    if (!(scale.value_offset > 0) && !(minimum < 0)) scale.value_offset = 0;
    return scale;
}

void scan_range(AppState& state, Host& host, bool rescale, const LogSeams& seams) {
    if (!state.log.log_file) return;
    reset_log_bounds(state.log);
    LogFile& file = *state.log.log_file;
    host.set_status_text("Minima/Maxima werden gesucht, bitte warten!");
    const RowScan found = kept_or_scanned_rows(file, state.log.channel_count,
                                               static_cast<char>(state.settings.separator), seams);
    if (found.rows == 0) {
        host.message_box("In der Datei sind keine Daten enthalten!", "Fehler");
        close_log(state, host, seams);
        return;
    }
    state.log.first_instant = found.first;
    state.log.last_instant = found.last;
    ViewState& view = state.view;
    if (rescale) fit_view(found, host.client_width(), view);
    if (view.value_range == 0) view.value_range = 1.0f;
    if (view.seconds_per_pixel == 0) view.seconds_per_pixel = 1.0;
    host.invalidate();
}

}  // namespace kurvilo
