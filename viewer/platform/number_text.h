// Number texts written and read the way the C library's formatted conversions do ("%d", "%lf",
// "%f", "%x", "%08X"), without depending on the process locale: the dialog fields and the
// settings file share them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

std::string int_text(std::int32_t value);        // "%d"
std::string fixed6_text(double value);           // "%lf" and "%f": six decimals
std::string hex8_text(std::uint32_t value);      // "%08X"

// Each reads a number at the start of text after blanks, as the matching scanf conversion
// does, and ignores what follows it. Empty when the text does not begin with a number.
// Integers beyond 32 bits are clamped; real numbers that are infinite, not a number or out of
// range count as unreadable, so a field never takes a value the chart cannot draw with.
std::optional<std::int32_t> scan_int(std::string_view text);     // "%d"
std::optional<double> scan_double(std::string_view text);        // "%lf"
std::optional<float> scan_float(std::string_view text);          // "%f"
std::optional<std::uint32_t> scan_hex(std::string_view text);    // "%x"

// "%d" inside a longer format: the value and the length of text it took, blanks included.
struct IntScan {
    std::int32_t value = 0;
    std::size_t length = 0;
};
std::optional<IntScan> scan_int_prefix(std::string_view text);

}  // namespace kurvilo
