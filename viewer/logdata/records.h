// The viewer's shared records: the channel table, the open log, the view and the user's
// settings. Every subsystem reads and writes these fields directly; AppState bundles them
// so that tests can build independent instances instead of sharing globals.
#pragma once

#include "base/colour.h"
#include "base/instant.h"
#include "logdata/filter_entry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kurvilo {

// Widths of the original fixed text fields; texts handed over from files are cut to them.
inline constexpr std::size_t channel_name_max = 319;
inline constexpr std::size_t unit_max = 31;
inline constexpr std::size_t file_path_max = 303;
inline constexpr std::size_t recorded_path_max = 199;
inline constexpr std::size_t font_name_max = 299;

struct Channel {
    std::string name;
    std::string unit;
    Colour colour = 0;
    std::int32_t line_style = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    std::int32_t visible = 0;
    std::int32_t default_visible = 0;
    double offset = 0.0;
    double sample = 0.0;          // scratch of the value lookup and the curve plotting
    bool sample_invalid = false;
};

class LogFile;  // the open log stream with its row index (logdata/log_file.h)

class KeptBytesCheck;

struct LogState {
    std::unique_ptr<LogFile> log_file;  // null when no log is open
    std::unique_ptr<KeptBytesCheck> kept_check;  // the check of its kept bytes while it runs
    std::string file_path;              // as the user named it (the raw file for converted logs)
    std::int32_t channel_count = 0;
    std::vector<Channel> channels;      // channel_count + 2 records; the two spares stay zeroed
    Instant first_instant = 0;
    Instant last_instant = 0;
    std::string found_form;             // what was found in a file of another form; empty for a log of our own
    // The file's first line as the log was opened (none when not known): a follow step that finds
    // another one there finds another log.
    std::optional<std::string> header;

    LogState();
    ~LogState();
    LogState(LogState&&) noexcept;
    LogState& operator=(LogState&&) noexcept;
};

// The value scale of one strip of the chart: with the axes per unit on, the plot is split into
// stacked strips, one for each unit among the visible channels, each with a scale of its own.
struct StripScale {
    std::string unit;
    double value_offset = 0.0;
    double value_range = 60.0;

    bool operator==(const StripScale&) const = default;
};

struct ViewSnapshot {
    Instant window_start = 0;
    double value_offset = 0.0;
    double value_range = 0.0;
    double seconds_per_pixel = 0.0;
    std::vector<StripScale> strips;
};

inline constexpr int view_history_size = 256;

struct ViewState {
    Instant window_start = 0;
    double seconds_per_pixel = 360.0;
    // Double, so that a counter near 1.5e7 that moves by 3 gets a scale of its own.
    double value_range = 60.0;
    double value_offset = 0.0;
    std::int32_t pair_mode = 0;
    std::int32_t axes_per_unit = 0;   // "Achsen je Einheit": a strip for each unit
    std::vector<StripScale> strips;   // their scales, in the order the units first appear
    std::int32_t highlighted_channel = -1;
    std::array<ViewSnapshot, view_history_size> view_history{};
    std::int32_t history_top = 0;
    std::int32_t history_count = 0;
    Instant lookup_instant = 0;
    double lookup_value = 0.0;
    std::optional<std::string> lookup_unit;  // the unit of the strip under the pointer
};

struct Settings {
    std::int32_t window_left = 0;
    std::int32_t window_top = 0;
    std::int32_t window_right = 800;
    std::int32_t window_bottom = 600;
    std::int32_t small_step_s = 3600;
    std::int32_t big_step_s = 86400;
    std::int32_t converter_test_mode = 0;
    std::string font_name = "courier new";
    std::string default_unit = "Erl";
    std::int32_t button_scroll_x_percent = 50;
    std::int32_t button_scroll_y_percent = 10;
    std::int32_t separator = ';';
    std::string recorded_file_path;
    std::int32_t temp_expiry_s = 1000000;
    std::int32_t refresh_s = 0;
    std::string settings_path;
    std::string startup_dir;
};

class WorkerPool;  // platform/worker_pool.h

// How the curves are read: through the summaries beside the row index (tests compare with the
// plain reading row by row), on a pool of workers that lives as long as the window.
struct CurveReading {
    bool use_summaries = true;
    unsigned workers = 0;              // 0: one for each usable core, at most 16
    std::shared_ptr<WorkerPool> pool;  // made at the first drawing
    unsigned pool_workers = 0;         // the count it was made for
};

struct AppState {
    LogState log;
    CurveReading curve_reading;
    ViewState view;
    Settings settings;
    std::vector<FilterEntry> filters;      // import filters in file order (read and written by filters/filter_list.h)
    std::int32_t filter_dialog_row = -1;   // the filter dialog's current row, kept between openings
    std::string import_note;               // what the import step did instead, for the status bar of the log it opens
};

// Resets the recording's bounds before a scan or an opening reads the rows.
void reset_log_bounds(LogState& log);

}  // namespace kurvilo
