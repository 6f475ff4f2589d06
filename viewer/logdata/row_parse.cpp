// Row parsing by hand with the results of sscanf, strtod and mktime: the log format is defined
// by those conversions, and doing the same work without their generality (locale look-ups,
// format interpretation, a time-zone search per row) is what makes a full scan fast.
#include "logdata/row_parse.h"

#include "base/local_time.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kurvilo {

namespace {

// isspace in the "C" locale, as scanf's "%d" skips it.
constexpr bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A separator that the scan format reads differently from a plain character: a blank matches any
// run of blanks there, "%" starts a directive, and NUL ends the format.
constexpr bool separator_needs_format(char separator) {
    return is_blank(separator) || separator == '%' || separator == '\0';
}

// Reads text into a terminated buffer, with commas as points when asked, for the library calls.
const char* terminated_copy(std::string_view text, bool commas_as_points) {
    thread_local std::string copy;
    copy.assign(text);
    if (commas_as_points) {
        for (char& c : copy) {
            if (c == ',') c = '.';
        }
    }
    return copy.c_str();
}

// The fraction after a time's seconds, from p (just after their digits) on: nothing, or a point
// (a comma where the separator is not one) and 1 to 9 digits that end the time cell; the digits
// past the microsecond are cut.
void read_fraction(const char* p, const char* end, char separator, RowDateTime& f) {
    if (p == end || *p == separator || (*p != '.' && *p != ',')) return;
    ++p;
    int digits = 0;
    int microsecond = 0;
    for (; p != end && is_digit(*p); ++p, ++digits) {
        if (digits < 6) microsecond = microsecond * 10 + (*p - '0');
    }
    const bool cell_ends = p == end || *p == separator || is_blank(*p);
    if (digits == 0 || digits > 9 || !cell_ends) {
        f.bad_fraction = true;
        return;
    }
    for (int d = digits; d < 6; ++d) microsecond *= 10;
    f.microsecond = microsecond;
}

class FormatScanner {
public:
    FormatScanner(std::string_view text, bool commas_as_points)
        : p_(text.data()), end_(text.data() + text.size()), commas_as_points_(commas_as_points) {}

    // "%d": blanks skipped, a sign, digits; the value as strtol gives it (saturated to the
    // range of a 64-bit long) stored into an int, as the C library on 64-bit Linux does.
    bool read_int(int& out) {
        while (p_ != end_ && is_blank(*p_)) ++p_;
        bool negative = false;
        if (p_ != end_ && (*p_ == '-' || *p_ == '+')) {
            negative = *p_ == '-';
            ++p_;
        }
        if (p_ == end_ || !is_digit(*p_)) return false;
        // Any magnitude from 2^63 on saturates, so counting stops there.
        constexpr std::uint64_t limit = std::uint64_t{1} << 63;
        std::uint64_t magnitude = 0;
        for (; p_ != end_ && is_digit(*p_); ++p_) {
            const auto digit = static_cast<std::uint64_t>(*p_ - '0');
            magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
        }
        std::int64_t value;
        if (negative) {
            value = magnitude >= limit ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
        } else {
            value = magnitude >= limit ? INT64_MAX : static_cast<std::int64_t>(magnitude);
        }
        out = static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
        return true;
    }

    bool read_literal(char c) {
        if (p_ == end_) return false;
        if (*p_ == c || (c == '.' && commas_as_points_ && *p_ == ',')) {
            ++p_;
            return true;
        }
        stopped_at_comma_ = c == '.' && *p_ == ',';
        return false;
    }

    // The scan stopped where a point was due and a comma stood.
    bool stopped_at_comma() const { return stopped_at_comma_; }

    void read_fraction_here(char separator, RowDateTime& f) const { read_fraction(p_, end_, separator, f); }

private:
    const char* p_;
    const char* end_;
    bool commas_as_points_;
    bool stopped_at_comma_ = false;
};

RowDateTime scan_with_library(std::string_view line, char separator, bool commas_as_points) {
    char format[32];
    std::snprintf(format, sizeof format, "%%d.%%d.%%d%c%%d:%%d:%%d", separator);
    RowDateTime f;
    const char* text = terminated_copy(line, commas_as_points);
    // A "%" separator makes "%%" of the format, whose fields then shift: it reads no fraction.
    if (separator == '%') {
        std::sscanf(text, format, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second);
        return f;
    }
    std::strcat(format, "%n");
    int time_end = -1;
    std::sscanf(text, format, &f.day, &f.month, &f.year, &f.hour, &f.minute, &f.second, &time_end);
    if (time_end >= 0) read_fraction(text + time_end, text + line.size(), separator, f);
    return f;
}

template <typename Number>
Number library_number(const char* text, char** end);
template <>
double library_number<double>(const char* text, char** end) {
    return std::strtod(text, end);
}
template <>
float library_number<float>(const char* text, char** end) {
    return std::strtof(text, end);
}

// Powers of ten that a double holds exactly.
constexpr std::array<double, 23> exact_powers_of_ten = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::array<std::uint64_t, 20> integer_powers_of_ten = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
    10000000000000000000ull};

// A plain decimal starts with a digit, or with a minus and a digit.
bool plain_start(const char* p, const char* end) {
    return p != end && (is_digit(*p) || (*p == '-' && end - p > 1 && is_digit(p[1])));
}

const char* read_digits(const char* p, const char* end, std::uint64_t& digits) {
    for (; p != end && is_digit(*p); ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
    return p;
}

// The commonest cell, a short decimal without exponent ("21.500000", "-3", "987.25"), as one
// division of exact operands (digits at most 2^53, a power of ten at most 10^22): a single
// correct rounding, so the result equals strtod's. Returns where the number ends, or null for
// every other form.
const char* read_short_decimal(const char* p, const char* end, bool commas_as_points, double& value) {
    if (!plain_start(p, end)) return nullptr;
    const bool negative = *p == '-';
    if (negative) ++p;
    // Whole and fractional digits separately: two short chains instead of one long one.
    std::uint64_t whole = 0, fraction = 0;
    const char* point = read_digits(p, end, whole);
    const char* stop = point;
    if (stop != end && *stop == '.') stop = read_digits(stop + 1, end, fraction);
    const std::size_t whole_count = static_cast<std::size_t>(point - p);
    const std::size_t fraction_count = stop == point ? 0 : static_cast<std::size_t>(stop - point - 1);
    if (whole_count + fraction_count > 19) return nullptr;
    const std::uint64_t digits = whole * integer_powers_of_ten[fraction_count] + fraction;
    if (digits > (std::uint64_t{1} << 53) || fraction_count >= exact_powers_of_ten.size()) return nullptr;
    // An exponent, a hexadecimal prefix or a decimal comma take the general way.
    if (stop != end &&
        (*stop == 'e' || *stop == 'E' || *stop == 'x' || *stop == 'X' || (commas_as_points && *stop == ','))) {
        return nullptr;
    }
    const double magnitude = static_cast<double>(digits) / exact_powers_of_ten[fraction_count];
    value = negative ? -magnitude : magnitude;
    return stop;
}

// In single precision through the double above: rounding the correctly rounded double to float
// gives the correctly rounded float unless the double lies exactly halfway between two floats.
const char* read_short_decimal(const char* p, const char* end, bool commas_as_points, float& value) {
    double wide;
    const char* stop = read_short_decimal(p, end, commas_as_points, wide);
    if (stop == nullptr) return nullptr;
    std::uint64_t bits;
    std::memcpy(&bits, &wide, sizeof bits);
    constexpr std::uint64_t dropped = (std::uint64_t{1} << 29) - 1;  // bits a float does not keep
    if (wide != 0 && (bits & dropped) == std::uint64_t{1} << 28) return nullptr;
    value = static_cast<float>(wide);
    return stop;
}

// from_chars where it reads exactly as strtod does: a plain decimal beginning with a digit or a
// minus and a digit, not stopped by what would make it hexadecimal or a decimal comma; every
// other form (blanks, a plus, ".5", "inf", "0x1A", out of range) goes to the library.
template <typename Number>
bool read_cell_number(std::string_view cell, bool commas_as_points, Number& value) {
    const char* begin = cell.data();
    const char* end = begin + cell.size();
    if (plain_start(begin, end)) {
        if (read_short_decimal(begin, end, commas_as_points, value) != nullptr) return true;
        Number parsed;
        const auto result = std::from_chars(begin, end, parsed);
        const bool stopped_cleanly =
            result.ptr == end ||
            !(*result.ptr == 'x' || *result.ptr == 'X' || (commas_as_points && *result.ptr == ','));
        if (result.ec == std::errc() && stopped_cleanly) {
            value = parsed;
            return true;
        }
    }
    const char* text = terminated_copy(cell, commas_as_points);
    char* stop = nullptr;
    const Number parsed = library_number<Number>(text, &stop);
    if (stop == text) return false;
    value = parsed;
    return true;
}

// Each step runs only when the one before it succeeded, as the scan stops at its first mismatch.
RowDateTime scan_by_hand(FormatScanner& scan, char separator) {
    RowDateTime f;
    if (scan.read_int(f.day) && scan.read_literal('.') && scan.read_int(f.month) &&
        scan.read_literal('.') && scan.read_int(f.year) && scan.read_literal(separator) &&
        scan.read_int(f.hour) && scan.read_literal(':') && scan.read_int(f.minute) &&
        scan.read_literal(':') && scan.read_int(f.second))
        scan.read_fraction_here(separator, f);
    return f;
}

int two_digits(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// The form the converter writes, "dd.mm.yyyy<sep>hh:mm:ss", read without the general scan; it
// gives the same fields, as every number there is plain digits ended by a non-digit.
bool read_fixed_date_time(std::string_view line, char separator, RowDateTime& f) {
    constexpr std::string_view pattern = "00.00.0000;00:00:00";
    if (is_digit(separator) || line.size() < pattern.size()) return false;
    if (line.size() > pattern.size() && is_digit(line[pattern.size()])) return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char expected = i == 10 ? separator : pattern[i];
        if (expected == '0' ? !is_digit(line[i]) : line[i] != expected) return false;
    }
    const char* p = line.data();
    f.day = two_digits(p);
    f.month = two_digits(p + 3);
    f.year = two_digits(p + 6) * 100 + two_digits(p + 8);
    f.hour = two_digits(p + 11);
    f.minute = two_digits(p + 14);
    f.second = two_digits(p + 17);
    read_fraction(p + pattern.size(), p + line.size(), separator, f);
    return true;
}

std::optional<Instant> instant_of(const RowDateTime& f) {
    if (f.bad_fraction) return std::nullopt;
    return instant_from_local(f.year, f.month, f.day, f.hour, f.minute, f.second, f.microsecond);
}

}  // namespace

RowDateTime scan_row_date_time(std::string_view line, char separator, bool commas_as_points) {
    if (separator_needs_format(separator)) return scan_with_library(line, separator, commas_as_points);
    RowDateTime f;
    if (read_fixed_date_time(line, separator, f)) return f;
    FormatScanner scan(line, commas_as_points);
    return scan_by_hand(scan, separator);
}

std::optional<Instant> row_instant(std::string_view line, char separator, bool commas_as_points) {
    return instant_of(scan_row_date_time(line, separator, commas_as_points));
}

RowInstants row_instants(std::string_view line, char separator) {
    if (separator_needs_format(separator) || !decimal_commas(separator)) {
        const std::optional<Instant> plain = row_instant(line, separator, false);
        return {plain, decimal_commas(separator) ? row_instant(line, separator, true) : plain};
    }
    RowDateTime fixed;
    if (read_fixed_date_time(line, separator, fixed)) {
        const std::optional<Instant> instant = instant_of(fixed);
        return {instant, instant};
    }
    FormatScanner scan(line, false);
    const std::optional<Instant> plain = instant_of(scan_by_hand(scan, separator));
    return {plain, scan.stopped_at_comma() ? row_instant(line, separator, true) : plain};
}

CellWalker::CellWalker(std::string_view line, char separator)
    : separator_(separator), number_ends_cells_(!is_digit(separator) && separator != '.' && separator != '-') {
    const std::size_t end = line.find(separator);
    ended_ = end == std::string_view::npos;
    cell_ = line.substr(0, end);
    rest_ = ended_ ? line.substr(line.size()) : line.substr(end + 1);
}

std::string_view CellWalker::next_cell() {
    if (ended_) {
        cell_ = rest_.substr(rest_.size());
        return cell_;
    }
    const std::size_t end = rest_.find(separator_);
    if (end == std::string_view::npos) {
        cell_ = rest_;
        rest_ = rest_.substr(rest_.size());
        ended_ = true;
    } else {
        cell_ = rest_.substr(0, end);
        rest_ = rest_.substr(end + 1);
    }
    return cell_;
}

template <typename Number>
bool CellWalker::next_number(bool commas_as_points, Number& value) {
    // The number read straight from the line: when it ends at the separator, it was the whole
    // cell, and the cell's end needs no search.
    if (!ended_ && number_ends_cells_) {
        const char* begin = rest_.data();
        const char* end = begin + rest_.size();
        Number parsed;
        const char* stop = read_short_decimal(begin, end, commas_as_points, parsed);
        if (stop != nullptr && (stop == end || *stop == separator_)) {
            cell_ = std::string_view(begin, static_cast<std::size_t>(stop - begin));
            ended_ = stop == end;
            rest_ = ended_ ? rest_.substr(rest_.size())
                           : std::string_view(stop + 1, static_cast<std::size_t>(end - stop - 1));
            value = parsed;
            return true;
        }
    }
    return cell_number(next_cell(), commas_as_points, value);
}

bool CellWalker::next_cell_number(bool commas_as_points, double& value) {
    return next_number(commas_as_points, value);
}

bool CellWalker::next_cell_number(bool commas_as_points, float& value) {
    return next_number(commas_as_points, value);
}

bool cell_is_invalid(std::string_view cell) { return cell.find("#IN") != std::string_view::npos; }

bool cell_number(std::string_view cell, bool commas_as_points, double& value) {
    return read_cell_number(cell, commas_as_points, value);
}

bool cell_number(std::string_view cell, bool commas_as_points, float& value) {
    return read_cell_number(cell, commas_as_points, value);
}

}  // namespace kurvilo
