// Channel header cells: up to six parts split at "#", each read with the C library conversion
// the format names ("%x", "%d", text, "%d", "%lf"); a part that does not convert keeps the field.
#include "logdata/header_cells.h"

#include "logdata/row_parse.h"
#include "platform/text_encoding.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kurvilo {

namespace {

// The constant of the colour circle: close to pi but not pi, as the colours were always made.
constexpr float circle_constant = 3.1418f;

int colour_component(double sine) {
    const int value = static_cast<int>((sine + 1.0) * 127.0);
    return value < 0 ? 0 : (value > 254 ? 254 : value);
}

// Splits the next part off the rest of a cell; false when no part is left.
bool next_part(std::string_view& rest, bool& more, std::string_view& part) {
    if (!more) return false;
    const std::size_t hash = rest.find('#');
    part = rest.substr(0, hash);
    more = hash != std::string_view::npos;
    rest = more ? rest.substr(hash + 1) : std::string_view();
    return true;
}

// strtoul and strtol as "%x" and "%d" use them on 64-bit Linux, the result stored in 32 bits.
// The long long forms give those 64-bit results on Windows too, where long has 32 bits.
bool read_hex(std::string_view part, std::uint32_t& value) {
    const std::string text(part);
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 16);
    if (end == text.c_str()) return false;
    value = static_cast<std::uint32_t>(parsed);
    return true;
}

bool read_int(std::string_view part, std::int32_t& value) {
    const std::string text(part);
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str()) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
    return true;
}

}  // namespace

Colour default_colour(int i, int n) {
    // The angle and the phase sums in single precision, the sines in double.
    const float x = static_cast<float>(i) * (2 * circle_constant) / static_cast<float>(n);
    const float green_phase = x + 2 * circle_constant / 3;
    const float blue_phase = x + 4 * circle_constant / 3;
    const int red = colour_component(std::sin(static_cast<double>(x)));
    const int green = colour_component(std::sin(static_cast<double>(green_phase)));
    const int blue = colour_component(std::sin(static_cast<double>(blue_phase)));
    return static_cast<Colour>(red + 256 * green + 65536 * blue);
}

void read_channel_cell(std::string_view cell, Channel& channel) {
    // The whole cell went into the 320-byte name field before it was split.
    const std::string stored = cut_to_chars(cell, channel_name_max);
    std::string_view rest = stored;
    bool more = true;
    std::string_view part;
    next_part(rest, more, part);
    channel.name = std::string(part);
    if (!next_part(rest, more, part)) return;
    read_hex(part, channel.colour);
    if (!next_part(rest, more, part)) return;
    if (read_int(part, channel.visible)) channel.default_visible = channel.visible;
    if (!next_part(rest, more, part)) return;
    channel.unit = cut_to_chars(part, unit_max);
    if (!next_part(rest, more, part)) return;
    read_int(part, channel.line_style);
    if (!next_part(rest, more, part)) return;
    cell_number(part, false, channel.offset);
}

}  // namespace kurvilo
