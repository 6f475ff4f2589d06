// The range scan of the open log and the view it fits: first and last instant, one minimum and
// one maximum over all cells of all channels, and the row index for the later readers.
#include "logdata/range_scan.h"

#include "logdata/log_file.h"
#include "logdata/log_open.h"
#include "logdata/row_parse.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kurvilo {

namespace {

// The shortest real row, "1.1.2013;0:0:0" with its line feed, has 15 characters; anything
// shorter, blank lines among them, is passed over.
constexpr std::size_t shortest_row = 13;

struct Extremes {
    Instant first = 2147483647;
    Instant last = 0;
    float minimum = 1e10f;
    float maximum = -1e10f;
    long rows = 0;
    bool any_value = false;
};

void take_values(std::string_view text, char separator, int channel_count, Extremes& found) {
    const bool commas = decimal_commas(separator);
    // Invalid cells need "#"; most rows have none, so the per-cell test is skipped for them.
    const bool may_be_invalid = std::memchr(text.data(), '#', text.size()) != nullptr;
    CellWalker cells(text, separator);
    cells.next_cell();  // the time
    for (int i = 0; i < channel_count && cells.has_next(); ++i) {
        float value;
        const bool number = cells.next_cell_number(commas, value);
        if (!number || (may_be_invalid && cell_is_invalid(cells.cell()))) continue;
        found.any_value = true;
        if (value < found.minimum) found.minimum = value;
        if (value > found.maximum) found.maximum = value;
    }
}

// Every read after the header, in file order: the index takes them all, the extremes only the
// rows. A row whose date cannot be read (instant -1) is passed over: its values could not be
// placed on the time axis, and counting it would put the recording's start at 1970.
Extremes read_rows(LogFile& file, Host& host, int channel_count, char separator) {
    Extremes found;
    RowIndex& index = file.row_index();
    index.start(separator);
    file.rewind();
    const LineRead header = file.read_line();
    host.set_status_text("Minima/Maxima werden gesucht, bitte warten!");
    if (!header.reached_end) {
        index.add(header, row_instant(header.text, separator));
        for (;;) {
            const LineRead read = file.read_line();
            if (read.reached_end) break;
            const RowInstants instants = row_instants(read.text, separator);
            index.add(read, instants.plain);
            if (read.length < shortest_row || instants.translated < 0) continue;
            if (instants.translated > found.last) found.last = instants.translated;
            if (instants.translated < found.first) found.first = instants.translated;
            take_values(read.text, separator, channel_count, found);
            ++found.rows;
        }
    }
    index.finish(file);
    file.rewind();
    return found;
}

void fit_view(const Extremes& found, int client_width, ViewState& view) {
    // Without a single value there is no vertical scale to fit; the vertical view stays.
    if (found.any_value) {
        if (const auto scale = scale_for_values(found.minimum, found.maximum)) {
            view.value_range = scale->value_range;
            view.value_offset = scale->value_offset;
        }
    }
    view.window_start = found.first;
    // A chart 80 pixels wide or narrower has no width to fit into; its scale stays.
    const int chart_width = client_width - 80;
    if (chart_width > 0) view.seconds_per_pixel = static_cast<double>((found.last - found.first) / chart_width);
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
    const Extremes found = read_rows(*state.log.log_file, host, state.log.channel_count,
                                     static_cast<char>(state.settings.separator));
    state.log.first_instant = found.first;
    state.log.last_instant = found.last;
    if (found.rows == 0) {
        host.message_box("In der Datei sind keine Daten enthalten!", "Fehler");
        close_log(state, host, seams);
        return;
    }
    ViewState& view = state.view;
    if (rescale) fit_view(found, host.client_width(), view);
    if (view.value_range == 0) view.value_range = 1.0f;
    if (view.seconds_per_pixel == 0) view.seconds_per_pixel = 1.0;
    host.invalidate();
}

}  // namespace kurvilo
