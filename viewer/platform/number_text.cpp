// Number texts with the C library's scanf and printf results, written
// by hand and with std::to_chars/std::from_chars so that no locale can change them.
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace kurvilo {
namespace {

// The range '\t' to '\r' holds the codes 9 to 13 (tab, line feed, vertical tab, form feed,
// carriage return), so with the space this is the set isspace accepts in the C locale.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// -1 marks a character that is no hex digit; callers test for that before they use the value.
int hex_digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t skip_blanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_blank(text[i])) ++i;
    return i;
}

// The size test comes first so that text[2] exists. A point counts as well, since a real number
// may begin "0x.8"; scan_hex, which reads integers, rules that case out itself.
bool has_hex_prefix(std::string_view text) {
    return text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
           (hex_digit_value(text[2]) >= 0 || text[2] == '.');
}

template <typename Real>
std::optional<Real> scan_real(std::string_view text) {
    text.remove_prefix(skip_blanks(text));
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars takes a '-' of its own; a second sign is no number for scanf.
    if (text.empty() || text[0] == '-' || text[0] == '+') return std::nullopt;
    // scanf takes "0x" as the start of a hexadecimal number and fails when none follows.
    const bool hex_start = text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if (hex_start && !has_hex_prefix(text)) return std::nullopt;
    Real value{};
    std::from_chars_result result{};
    if (hex_start) {
        // from_chars takes hexadecimal digits without a "0x", so the prefix is stepped over:
        // "0x1.8p1" is read from "1.8p1" and gives 3.
        result = std::from_chars(text.data() + 2, text.data() + text.size(), value, std::chars_format::hex);
    } else {
        result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    }
    // from_chars reads "inf" and "nan" without an error, hence the separate test for a finite
    // value.
    if (result.ec != std::errc{} || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::string int_text(std::int32_t value) { return std::to_string(value); }

std::string fixed6_text(double value) {
    // Fixed notation of the largest double has 309 digits before the point.
    char buffer[400];
    // The longest result is a sign, 309 digits, the point and six decimals, 317 characters, so the
    // buffer cannot run out. to_chars writes no terminator; result.ptr marks the end.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string hex8_text(std::uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(value));
    return buffer;
}

std::optional<std::int32_t> scan_int(std::string_view text) {
    const auto scan = scan_int_prefix(text);
    if (!scan) return std::nullopt;
    return scan->value;
}

std::optional<IntScan> scan_int_prefix(std::string_view text) {
    std::size_t i = skip_blanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !is_digit(text[i])) return std::nullopt;
    constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        // Capping at limit + 1 after each digit keeps the next multiplication inside 64 bits
        // however long the number is, while the loop still consumes the remaining digits.
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), limit + 1);
    }
    // A negative value may keep the magnitude limit + 1, which gives -2147483648; a positive one
    // stops at 2147483647.
    const std::int64_t value = negative ? -magnitude : std::min(magnitude, limit);
    // i is now the length taken: "  -42px" gives -42 and 5.
    return IntScan{static_cast<std::int32_t>(value), i};
}

std::optional<double> scan_double(std::string_view text) { return scan_real<double>(text); }
std::optional<float> scan_float(std::string_view text) { return scan_real<float>(text); }

std::optional<std::uint32_t> scan_hex(std::string_view text) {
    std::size_t i = skip_blanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // substr cannot throw here, as i is at most text.size().
    if (has_hex_prefix(text.substr(i)) && text[i + 2] != '.') i += 2;
    if (i >= text.size() || hex_digit_value(text[i]) < 0) return std::nullopt;
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t value = 0;
    for (; i < text.size() && hex_digit_value(text[i]) >= 0; ++i) {
        // The cap leaves room for another digit in 64 bits, so a long number ends at FFFFFFFF
        // instead of wrapping.
        value = std::min<std::uint64_t>(value * 16 + hex_digit_value(text[i]), limit);
    }
    // Like "%x" into an unsigned int: a minus sign negates modulo 2^32.
    return static_cast<std::uint32_t>(negative ? 0 - value : value);
}

}  // namespace kurvilo
