// Opening a log (settings, import, the file's form, channel table, range scan, title) and
// closing it again. A failed opening leaves the open log as it was.
#include "logdata/log_open.h"

#include "logdata/header_cells.h"
#include "logdata/kept_check.h"
#include "logdata/log_file.h"
#include "logdata/log_form.h"
#include "logdata/range_scan.h"
#include "logdata/row_parse.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace kurvilo {

namespace {

// The channel cells of the header: from the one after "Zeit" up to the first empty cell.
std::vector<std::string_view> channel_cells(CellWalker& cells) {
    // Each view points into the header text of the caller's LineRead, so the cells must be used up
    // before the file is read again. Cells behind the first empty one are dropped: "A;B;;C" gives
    // two channels.
    std::vector<std::string_view> found;
    for (std::string_view cell = cells.next_cell(); !cell.empty(); cell = cells.next_cell()) {
        found.push_back(cell);
    }
    return found;
}

void build_channel_table(LogState& log, const std::vector<std::string_view>& cells, bool utf8,
                         const Settings& settings) {
    const int count = static_cast<int>(cells.size());
    log.channel_count = count;
    // Three cells give five records; the loop fills the first three and leaves the two spares at
    // their defaults.
    log.channels.assign(cells.size() + 2, Channel{});
    for (int i = 0; i < count; ++i) {
        Channel& channel = log.channels[static_cast<std::size_t>(i)];
        // The defaults go in first, because read_channel_cell works on the same record afterwards.
        channel.unit = settings.default_unit;
        channel.colour = default_colour(i, count);
        channel.visible = channel.default_visible = 1;
        const std::string_view cell = cells[static_cast<std::size_t>(i)];
        read_channel_cell(utf8 ? std::string(cell) : windows1252_to_utf8(cell), channel);
    }
}

// The form of the file from its header and its first row that is not blank.
FormFinding form_of(LogFile& file, char separator) {
    const LineRead header = file.read_line();
    // Copied at once: the next read may move the bytes the view points at.
    const std::string header_text(header.text);
    std::optional<std::string_view> first_row;
    std::string row;
    unsigned long long line = 1;
    if (header.has_line_feed) {
        for (;;) {
            const LineRead read = file.read_line();
            ++line;
            if (!is_blank_line(read.text)) {
                row = read.text;
                first_row = row;
                break;
            }
            if (read.reached_end) break;
        }
    }
    file.rewind();
    return find_log_form(header_text, first_row, line, file.file_size() == 0, separator);
}

// The first scan on a thread of its own, while the host shows how far it got and may stop it;
// none when it was stopped.
std::optional<RowScan> scan_asking_host(Host& host, LogFile& file, int channel_count, char separator,
                                        const LogSeams& seams) {
    constexpr auto poll = std::chrono::milliseconds(50);
    std::promise<RowScan> result;
    std::future<RowScan> found = result.get_future();
    std::thread scan([&] {
        file.hand_to_this_thread();
        if (seams.before_first_scan) seams.before_first_scan(file);
        result.set_value(scan_log_rows(file, channel_count, separator, seams));
    });
    const auto start = std::chrono::steady_clock::now();
    // The first lines were read already, for the file's form.
    const std::uint64_t read_before = file.bytes_read();
    bool stopped = false;
    while (found.wait_for(poll) != std::future_status::ready) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        const std::uint64_t total = file.file_size();
        const std::uint64_t done = std::min(file.bytes_read() - read_before, total);
        if (!stopped && !host.opening_progress(done, total, elapsed.count())) {
            file.stop_reading();
            stopped = true;
        }
    }
    scan.join();
    file.hand_to_this_thread();
    host.opening_ended();
    if (stopped) return std::nullopt;
    return found.get();
}

// What the user's settings, view and window were before the settings of the new path came in:
// a file that does not open leaves them as they were, and the open log's settings file is
// written with its own.
struct Before {
    Settings settings;
    ViewState view;
    std::optional<WindowRect> window;

    void bring_back(AppState& state, Host& host) const {
        state.settings = settings;
        state.view = view;
        if (window && host.window_rect() != window) host.move_window(*window);
    }
};

}  // namespace

bool file_reads_as_log(const std::string& path, char separator) {
    const std::unique_ptr<LogFile> file = LogFile::open(path);
    if (!file) return false;
    const FormFinding finding = form_of(*file, separator);
    if (!finding.refusal.empty()) return false;
    if (finding.form) file->read_in_form(*finding.form, finding.header);
    if (file->read_line().reached_end) return false;
    // The first rows tell; a log whose early rows are all unreadable is not worth the guess.
    constexpr int rows_looked_at = 100;
    for (int i = 0; i < rows_looked_at; ++i) {
        const LineRead read = file->read_line();
        if (read.reached_end) return false;
        if (read.length >= 13 && row_instant(read.text, separator) >= 0) return true;
    }
    return false;
}

// The new file is read through before the open log is closed: a file that does not open keeps
// the open log, its view and the title, and loads no settings.
std::optional<RowScan> open_log_file(AppState& state, Host& host, const std::string& path, const LogSeams& seams) {
    const Before before{state.settings, state.view, host.window_rect()};
    state.import_note.clear();
    if (seams.load_settings) seams.load_settings(state, host, path);
    if (state.log.log_file && state.settings.settings_path == before.settings.settings_path) {
        // The settings file in use: closing the open log would write it and this opening read it
        // back, so the settings as they are now, with the open log's path, are what it brings.
        before.bring_back(state, host);
        state.settings.recorded_file_path = state.log.file_path.substr(0, file_path_max);
    }
    std::string target = path;
    if (seams.prepare_import && !seams.prepare_import(state, host, path, target)) {
        before.bring_back(state, host);
        return std::nullopt;
    }
    std::unique_ptr<LogFile> file = LogFile::open(target);
    if (!file) {
        before.bring_back(state, host);
        host.message_box("Datei konnte nicht geöffnet werden", "Fehler");
        return std::nullopt;
    }
    const char separator = static_cast<char>(state.settings.separator);
    const FormFinding finding = form_of(*file, separator);
    if (!finding.refusal.empty()) {
        before.bring_back(state, host);
        host.message_box(finding.refusal, path);
        if (!state.log.log_file) host.set_status_text("keine Datei geladen!");
        return std::nullopt;
    }
    if (finding.form) file->read_in_form(*finding.form, finding.header);

    LogState opened;
    const LineRead header = file->read_line();
    CellWalker cells(header.text, separator);
    cells.next_cell();  // the time cell
    // Names and units in a header that is not UTF-8 are Windows-1252.
    build_channel_table(opened, channel_cells(cells), is_valid_utf8(header.text), state.settings);
    opened.header = file->first_line();
    host.set_status_text("Minima/Maxima werden gesucht, bitte warten!");
    const std::optional<RowScan> scanned = scan_asking_host(host, *file, opened.channel_count, separator, seams);
    if (!scanned) {
        before.bring_back(state, host);
        host.set_status_text(state.log.log_file ? "Öffnen abgebrochen" : "keine Datei geladen!");
        return std::nullopt;
    }
    const RowScan& found = *scanned;
    if (found.rows == 0) {
        before.bring_back(state, host);
        host.message_box(no_rows_message(*file, separator), "Fehler");
        if (!state.log.log_file) host.set_status_text("keine Datei geladen!");
        return std::nullopt;
    }

    // The new log reads: the open one is closed with its own settings, then the new ones come in.
    if (state.log.log_file) {
        const Before after{state.settings, state.view, host.window_rect()};
        before.bring_back(state, host);
        close_log(state, host, seams);
        after.bring_back(state, host);
    }
    state.view.history_count = 0;
    opened.log_file = std::move(file);
    opened.file_path = path;
    opened.first_instant = found.first;
    opened.last_instant = found.last;
    opened.found_form = state.import_note.empty() || finding.found.empty()
                            ? state.import_note + finding.found
                            : state.import_note + "; " + finding.found;
    state.import_note.clear();
    state.log = std::move(opened);
    if (state.view.value_range == 0) state.view.value_range = 1.0f;
    if (state.view.seconds_per_pixel == 0) state.view.seconds_per_pixel = 1.0;
    host.set_title(path + " - Kurvilo");
    host.invalidate();
    if (path == state.settings.recorded_file_path) return std::nullopt;
    return found;
}

void close_log(AppState& state, Host& host, const LogSeams& seams) {
    // A drawing's workers read the log; whatever would close it waits for the drawing's end.
    assert(!state.log.log_file || !state.log.log_file->index_in_use());
    if (seams.save_settings) seams.save_settings(state, host);
    state.log.kept_check.reset();  // stopped: what it would find no longer concerns anything shown
    if (state.log.log_file) {
        state.view.history_count = 0;
        state.log.log_file.reset();
    }
    state.log.channel_count = 0;
    state.log.channels = {};
    host.set_status_text("keine Datei geladen!");
}

}  // namespace kurvilo
