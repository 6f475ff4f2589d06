// The value lookup: the first row at or after the pointer's instant (found through the row
// index, with the result of a read from the first line), and among the visible channels (or
// channel pairs) the one whose value lies nearest the pointer's value.
#include "logdata/value_lookup.h"

#include "base/fraction_text.h"
#include "base/local_time.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace kurvilo {

namespace {

std::string date_time_text(Instant instant, const char* between) {
    const LocalTime t = local_time_of(instant);
    char text[96];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d%s%02d:%02d:%02d", t.day, t.month, t.year, between, t.hour,
                  t.minute, t.second);
    return text + fraction_text(instant);
}

// "%lf": six decimals.
std::string number_text(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%lf", value);
    return text;
}

// Reads the found row's cells into the channels; true for each channel with a value.
std::vector<bool> read_samples(std::string_view row, char separator, LogState& log) {
    std::vector<bool> has_value(static_cast<std::size_t>(log.channel_count));
    CellWalker cells(row, separator);
    cells.next_cell();  // the time
    for (std::size_t i = 0; i < has_value.size(); ++i) {
        Channel& channel = log.channels[i];
        const std::string_view cell = cells.next_cell();
        channel.sample_invalid = cell_is_invalid(cell);
        has_value[i] = cell_number(cell, decimal_commas(separator), channel.sample) && !channel.sample_invalid;
        // A channel without a value holds 0, so that a pair partner without one adds nothing,
        // like the spare record of an odd last channel.
        if (!has_value[i]) channel.sample = 0.0;
    }
    return has_value;
}

struct Winner {
    int channel = -1;
    double distance = 0.0;
};

// A cell reading "nan" has no distance to anything; it would win every comparison it started.
void consider(Winner& winner, int channel, double distance) {
    if (std::isnan(distance)) return;
    if (winner.channel < 0 || distance < winner.distance) winner = {channel, distance};
}

}  // namespace

std::string lookup_value_at(AppState& state) {
    LogState& log = state.log;
    if (!log.log_file) return {};
    const ViewState& view = state.view;
    const char separator = static_cast<char>(state.settings.separator);
    std::string out = "Suche nach: " + date_time_text(view.lookup_instant, ", ") +
                      " --> Wert = " + number_text(view.lookup_value) + " ...";

    LogFile& file = *log.log_file;
    seek_for_instant(file, view.lookup_instant, separator);
    LineRead row;
    Instant instant;
    do {
        row = file.read_line();
        instant = row_instant(row.text, separator).value_or(before_every_instant);  // dateless lines are passed over
    } while (instant < view.lookup_instant && !row.reached_end);
    if (row.reached_end) return out;

    const std::vector<bool> has_value = read_samples(row.text, separator, log);
    const auto& channels = log.channels;
    Winner winner;
    // Over a strip only its unit's curves are near the pointer.
    const auto shown = [&](int i) {
        return channels[i].visible != 0 && (!view.lookup_unit || channels[i].unit == *view.lookup_unit);
    };
    if (view.pair_mode == 0) {
        for (int i = 0; i < log.channel_count; ++i) {
            if (shown(i) && has_value[i]) {
                consider(winner, i, std::fabs(channels[i].sample - view.lookup_value));
            }
        }
    } else {
        for (int i = 0; i < log.channel_count; i += 2) {
            // A partner without a value breaks the pair's curve there; the spare record
            // behind an odd last channel counts as 0.
            const bool partner_has_value = i + 1 >= log.channel_count || has_value[i + 1];
            if (shown(i) && has_value[i] && partner_has_value) {
                consider(winner, i, std::fabs(channels[i].sample + channels[i + 1].sample - view.lookup_value));
            }
        }
    }
    if (winner.channel < 0) return out;

    const Channel& first = channels[winner.channel];
    const std::string when = date_time_text(instant, " ");
    if (view.pair_mode == 0) {
        return first.name + " " + when + " = " + number_text(first.sample) + " " + first.unit;
    }
    const Channel& second = channels[winner.channel + 1];
    return first.name + " + " + second.name + " " + when + " = " + number_text(first.sample + second.sample) +
           " " + first.unit + " (" + number_text(first.sample) + " und " + number_text(second.sample) + ")";
}

}  // namespace kurvilo
