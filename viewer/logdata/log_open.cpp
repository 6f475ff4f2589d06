// Opening a log (settings, import, header check, channel table, title, range scan) and closing
// it again. A failed opening always ends with no log open.
#include "logdata/log_open.h"

#include "logdata/header_cells.h"
#include "logdata/log_file.h"
#include "logdata/range_scan.h"
#include "logdata/row_parse.h"
#include "platform/text_encoding.h"

#include <cassert>

#include <vector>

namespace kurvilo {

namespace {

// The channel cells of the header: from the one after "Zeit" up to the first empty cell.
std::vector<std::string_view> channel_cells(CellWalker& cells) {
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
    log.channels.assign(cells.size() + 2, Channel{});
    for (int i = 0; i < count; ++i) {
        Channel& channel = log.channels[static_cast<std::size_t>(i)];
        channel.unit = settings.default_unit;
        channel.colour = default_colour(i, count);
        channel.visible = channel.default_visible = 1;
        const std::string_view cell = cells[static_cast<std::size_t>(i)];
        read_channel_cell(utf8 ? std::string(cell) : windows1252_to_utf8(cell), channel);
    }
}

void refuse(AppState& state, Host& host, const LogSeams& seams, const char* text, const std::string& path) {
    close_log(state, host, seams);
    host.message_box(text, path);
}

}  // namespace

std::optional<RowScan> open_log_file(AppState& state, Host& host, const std::string& path, const LogSeams& seams) {
    if (state.log.log_file) close_log(state, host, seams);
    if (seams.load_settings) seams.load_settings(state, host, path);
    std::string target = path;
    if (seams.prepare_import && !seams.prepare_import(state, host, path, target)) return std::nullopt;

    std::unique_ptr<LogFile> file = LogFile::open(target);
    if (!file) {
        host.message_box("Datei konnte nicht geöffnet werden", "Fehler");
        return std::nullopt;
    }
    reset_log_bounds(state.log);

    const LineRead header = file->read_line();
    CellWalker cells(header.text, static_cast<char>(state.settings.separator));
    if (cells.cell() != "Datum") {
        file.reset();
        refuse(state, host, seams, "Datei hat falsches Format (Spalte 1 ungleich Datum)!", path);
        return std::nullopt;
    }
    if (cells.next_cell() != "Zeit") {
        file.reset();
        refuse(state, host, seams, "Datei hat falsches Format (Spalte 2 ungleich Zeit)!", path);
        return std::nullopt;
    }
    // Names and units in a header that is not UTF-8 are Windows-1252.
    build_channel_table(state.log, channel_cells(cells), is_valid_utf8(header.text), state.settings);

    host.set_title(path + " - Kurvilo");
    state.log.log_file = std::move(file);
    state.log.file_path = path;
    const std::optional<RowScan> found = scan_range(state, host, seams);
    if (path == state.settings.recorded_file_path) return std::nullopt;
    return found;
}

void close_log(AppState& state, Host& host, const LogSeams& seams) {
    // A drawing's workers read the log; whatever would close it waits for the drawing's end.
    assert(!state.log.log_file || !state.log.log_file->index_in_use());
    if (seams.save_settings) seams.save_settings(state, host);
    if (state.log.log_file) {
        state.view.history_count = 0;
        state.log.log_file.reset();
    }
    state.log.channel_count = 0;
    state.log.channels = {};
    host.set_status_text("keine Datei geladen!");
}

}  // namespace kurvilo
