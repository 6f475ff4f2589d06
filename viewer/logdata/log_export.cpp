// The data export: the header from the channel table, then the rows of the span as their cells
// stand in the log. Reading starts where the row index says the span can begin and runs to the
// end of the file, since rows out of order may lie anywhere after it.
#include "logdata/log_export.h"

#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kurvilo {

namespace {

#ifdef _WIN32
constexpr std::string_view line_end = "\r\n";
#else
constexpr std::string_view line_end = "\n";
#endif

// Lines this short are no rows; the range scan skips them too.
constexpr std::size_t shortest_row_length = 13;

// A name or unit holding the separator, "#" or a line break would split the header wrongly;
// such characters become "_".
std::string header_text(const std::string& text, char separator) {
    std::string safe = text;
    for (char& c : safe)
        if (c == separator || c == '#' || c == '\n' || c == '\r') c = '_';
    return safe;
}

std::string hex8(Colour colour) {
    char digits[8];
    for (int i = 7; i >= 0; --i) {
        digits[i] = "0123456789ABCDEF"[colour & 0xF];
        colour >>= 4;
    }
    return std::string(digits, 8);
}

// Six decimals with a point, whatever the locale.
std::string fixed6(double value) {
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0.000000");
}

std::string channel_cell(const Channel& channel, char separator) {
    return header_text(channel.name, separator) + '#' + hex8(channel.colour) + "#1#" +
           header_text(channel.unit, separator) + '#' + std::to_string(channel.line_style) + '#' +
           fixed6(channel.offset);
}

bool visible(const LogState& log, int channel) {
    return channel < static_cast<int>(log.channels.size()) && log.channels[channel].visible != 0;
}

bool put(std::FILE* out, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

// Date, time and the visible channels' cells of one row, appended to the pending output.
void append_row(std::string& pending, const LogState& log, std::string_view line, char separator) {
    CellWalker walker(line, separator);
    pending += walker.cell();
    pending += separator;
    pending += walker.next_cell();
    for (int i = 0; i < log.channel_count; ++i) {
        const std::string_view cell = walker.next_cell();
        if (!visible(log, i)) continue;
        pending += separator;
        pending += cell;
    }
    pending += line_end;
}

// The rows are copied as bytes, so the header is written in the log's own encoding: UTF-8 when
// the log's header is (and needs it), else Windows-1252 where every character fits.
bool log_header_is_utf8(LogFile& file) {
    file.rewind();
    const std::string_view header = file.read_line().text;
    const bool non_ascii = std::any_of(header.begin(), header.end(), [](char c) { return (c & 0x80) != 0; });
    return non_ascii && is_valid_utf8(header);
}

// Rows are gathered and written in large pieces rather than cell by cell.
constexpr std::size_t write_block_bytes = 1 << 16;

}  // namespace

std::string export_header(const LogState& log, char separator) {
    std::string header = std::string("Datum") + separator + "Zeit";
    for (int i = 0; i < log.channel_count; ++i)
        if (visible(log, i)) header += separator + channel_cell(log.channels[i], separator);
    return header + '\n';
}

std::optional<long> write_rows(AppState& app, std::FILE* out, Instant from, Instant to) {
    if (!app.log.log_file) return std::nullopt;
    const char separator = static_cast<char>(app.settings.separator);
    LogFile& file = *app.log.log_file;
    std::string header = export_header(app.log, separator);
    if (!log_header_is_utf8(file)) header = encode_file_text(header);
    header.replace(header.size() - 1, 1, line_end);
    if (!put(out, header)) return std::nullopt;

    if (seek_for_instant(file, from, separator)) file.read_line();  // the header
    long rows = 0;
    std::string pending;
    bool ok = true;
    for (;;) {
        const LineRead read = file.read_line();
        if (read.reached_end) break;  // a last line without its line feed is no row yet
        if (read.length < shortest_row_length) continue;
        const std::optional<Instant> t = row_instant(read.text, separator);
        if (!t || *t < from || *t > to) continue;
        append_row(pending, app.log, read.text, separator);
        ++rows;
        if (pending.size() >= write_block_bytes) {
            ok = put(out, pending);
            pending.clear();
            if (!ok) break;
        }
    }
    file.rewind();
    if (!ok || !put(out, pending)) return std::nullopt;
    return rows;
}

RowExportResult export_rows(AppState& app, const std::string& path, Instant from, Instant to) {
    std::optional<long> rows;
    const WriteResult written = write_export_file(path, [&](std::FILE* out) {
        rows = write_rows(app, out, from, to);
        return rows && *rows > 0;
    });
    if (rows && *rows == 0) return {RowExportOutcome::no_rows, 0, written};
    if (!written || !rows) return {RowExportOutcome::not_written, 0, written};
    return {RowExportOutcome::written, *rows, written};
}

bool is_open_log(const LogState& log, const std::string& path) {
    std::error_code error;
    const auto same = [&](const std::string& other) {
        return !other.empty() && std::filesystem::equivalent(fs_path(path), fs_path(other), error);
    };
    return same(log.file_path) || (log.log_file && same(log.log_file->path()));
}

}  // namespace kurvilo
