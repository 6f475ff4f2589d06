// Reading and writing the nineteen lines of the settings file.
#include "settings/settings_file.h"

#include "base/fraction_text.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace kurvilo {
namespace {

// Lines are taken whole, so an over-long line never shifts the ones after it; no field
// needs more than this.
constexpr std::size_t line_bytes_max = 4096;
// Nineteen such lines fit many times over; a larger file is read only this far.
constexpr std::size_t file_bytes_max = 256 * 1024;
// A font face name holds at most 31 characters.
constexpr std::size_t font_face_max = 31;

bool is_c_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number text as "%d" and "%ld" see it: leading white space skipped, an optional
// sign, then the longest number; anything after it is ignored.
std::string_view number_text(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && is_c_space(line[i])) ++i;
    return line.substr(i);
}

template <typename Int>
void read_integer(const std::string* line, Int& field) {
    if (line == nullptr) return;
    std::string_view text = number_text(*line);
    if (!text.empty() && text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] < '0' || text[0] > '9') return;
    }
    Int value{};
    // Out of range counts as not converting rather than as some wrapped number.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc()) field = value;
}

// The microseconds of a line "0.dddddd" (the digits cut to the microsecond); 0 for any other.
std::int64_t fraction_of_second(const std::string* line) {
    if (line == nullptr) return 0;
    const std::string_view text = number_text(*line);
    if (text.size() < 3 || text.substr(0, 2) != "0.") return 0;
    return fraction_microseconds_of(text.substr(2)).value_or(0);
}

// Line 18's whole seconds and line 20's fraction of a second ("0.250000"; a file without it,
// or with a whole 0 there, starts on the whole second). A number beyond the instants' range
// does not convert (INT64_MIN, where the reading starts, lies beyond it too).
void read_window_start(const std::string* seconds_line, const std::string* fraction_line, Instant& field) {
    constexpr std::int64_t seconds_max = INT64_MAX / microseconds_per_second - 1;
    std::int64_t seconds = INT64_MIN;
    read_integer(seconds_line, seconds);
    if (seconds < -seconds_max || seconds > seconds_max) return;
    field = Instant(seconds) + Instant::from_microseconds(fraction_of_second(fraction_line));
}

// "%lf" and "%f" as the dialog fields read them, hexadecimal numbers included. No view is
// ever saved with an infinite or undefined scale; such a line is not taken.
void read_real(const std::string* line, double& field) {
    if (line == nullptr) return;
    if (const auto value = scan_double(*line)) field = *value;
}

void read_text(const std::string* line, std::string& field, std::size_t max_chars) {
    if (line != nullptr) field = cut_to_chars(*line, max_chars);
}

template <typename Int>
void write_integer(std::string& out, Int value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
    out += '\n';
}

// "%f": fixed point with six decimals.
void write_fixed(std::string& out, double value) {
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, end);
    out += '\n';
}

// The fraction of a second after the instant's whole second, as "%f" writes it (0.000000 for
// none); older versions do not read the line.
void write_fraction(std::string& out, Instant t) {
    write_fixed(out, static_cast<double>(fraction_microseconds(t)) / static_cast<double>(microseconds_per_second));
}

// A line break inside a text would split it into two lines of the file; only its first
// line is written.
void write_text(std::string& out, const std::string& text) {
    out += std::string_view(text).substr(0, text.find_first_of("\r\n"));
    out += '\n';
}

bool is_in_per_user_folder(const std::string& path) {
    const auto folder = per_user_folder();
    const std::size_t sep = last_separator(path);
    return folder && sep != std::string::npos && std::string_view(path).substr(0, sep) == *folder;
}

// Lines 20 on: a file without them (written by an older version) has the axes per unit off. A
// strip line whose numbers do not convert is left out.
void take_strip_lines(const std::vector<std::string>& lines, ViewState& v) {
    v.axes_per_unit = 0;
    v.strips.clear();
    if (lines.size() < 22) return;
    std::int32_t option = 0;
    std::int32_t count = 0;
    read_integer(&lines[20], option);
    read_integer(&lines[21], count);
    v.axes_per_unit = option != 0 ? 1 : 0;
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), lines.size() - 22);
    for (std::size_t i = 0; i < k; ++i) {
        const std::string& line = lines[22 + i];
        const std::size_t first = line.find(';');
        const std::size_t second = first == std::string::npos ? first : line.find(';', first + 1);
        if (second == std::string::npos) continue;
        const auto offset = scan_double(std::string_view(line).substr(0, first));
        const auto range = scan_double(std::string_view(line).substr(first + 1, second - first - 1));
        if (!offset || !range) continue;
        v.strips.push_back({line.substr(second + 1, unit_max), *offset, *range});
    }
}

}  // namespace

std::string format_settings(const AppState& app, const WindowRect& window) {
    const Settings& s = app.settings;
    const ViewState& v = app.view;
    std::string out;
    write_integer(out, window.left);
    write_integer(out, window.right);
    write_integer(out, window.top);
    write_integer(out, window.bottom);
    write_integer(out, s.small_step_s);
    write_integer(out, s.big_step_s);
    write_fixed(out, v.seconds_per_pixel);
    write_integer(out, v.pair_mode);
    write_integer(out, s.converter_test_mode);
    write_text(out, s.font_name);
    write_text(out, s.default_unit);
    write_integer(out, s.button_scroll_x_percent);
    write_integer(out, s.button_scroll_y_percent);
    write_integer(out, s.separator);
    write_text(out, app.log.file_path);
    write_fixed(out, v.value_range);
    write_fixed(out, v.value_offset);
    // Whole seconds, rounded down (before 1970 too), so that older versions still read it;
    // 64-bit: instants after 2038 survive.
    write_integer(out, whole_seconds(v.window_start));
    write_integer(out, s.temp_expiry_s);
    write_fraction(out, v.window_start);
    write_integer(out, v.axes_per_unit != 0 ? 1 : 0);
    const std::size_t strips = std::min(v.strips.size(), strips_max);
    write_integer(out, strips);
    for (std::size_t k = 0; k < strips; ++k) {
        const StripScale& strip = v.strips[k];
        std::string line;
        write_fixed(line, strip.value_offset);
        line.back() = ';';
        write_fixed(line, strip.value_range);
        line.back() = ';';
        out += line;
        write_text(out, strip.unit);
    }
    return out;
}

void take_settings_lines(AppState& app, Host& host, const std::vector<std::string>& lines) {
    const auto line = [&](std::size_t number) {
        return number <= lines.size() ? &lines[number - 1] : nullptr;
    };
    Settings& s = app.settings;
    ViewState& v = app.view;
    read_integer(line(1), s.window_left);
    read_integer(line(2), s.window_right);
    read_integer(line(3), s.window_top);
    read_integer(line(4), s.window_bottom);
    read_integer(line(5), s.small_step_s);
    read_integer(line(6), s.big_step_s);
    read_real(line(7), v.seconds_per_pixel);
    read_integer(line(8), v.pair_mode);
    read_integer(line(9), s.converter_test_mode);
    read_text(line(10), s.font_name, font_face_max);
    read_text(line(11), s.default_unit, unit_max);
    read_integer(line(12), s.button_scroll_x_percent);
    read_integer(line(13), s.button_scroll_y_percent);
    read_integer(line(14), s.separator);
    // As long as any path the viewer itself writes, so that every log keeps its view.
    read_text(line(15), s.recorded_file_path, file_path_max);
    read_real(line(16), v.value_range);
    read_real(line(17), v.value_offset);
    read_window_start(line(18), line(20), v.window_start);
    read_integer(line(19), s.temp_expiry_s);
    take_strip_lines(lines, v);
    host.move_window({s.window_left, s.window_top, s.window_right, s.window_bottom});
}

std::optional<std::vector<std::string>> read_settings_lines(const std::string& path) {
    return read_text_lines(path, settings_lines_max, line_bytes_max, file_bytes_max);
}

bool load_settings(AppState& app, Host& host, const std::string& path) {
    const auto lines = read_settings_lines(path);
    if (!lines) return false;
    take_settings_lines(app, host, *lines);
    return true;
}

WriteResult save_settings(const AppState& app, const Host& host, const std::string& path) {
    const Settings& s = app.settings;
    const WindowRect window = host.window_rect().value_or(
        WindowRect{s.window_left, s.window_top, s.window_right, s.window_bottom});
    if (is_in_per_user_folder(path)) create_private_folder(*per_user_folder());
    return write_text_file(path, format_settings(app, window));
}

}  // namespace kurvilo
