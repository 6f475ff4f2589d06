// Row parsing by hand with the results of sscanf, strtod and mktime: the log format is defined
// by those conversions, and doing the same work without their generality (locale look-ups,
// format interpretation, a time-zone search per row) is what makes a full scan fast.
#include "logdata/row_parse.h"

#include "platform/local_time.h"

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
        constexpr std::uint64_t limit = std::uint64_t{1} << 63;
        std::uint64_t magnitude = 0;
        for (; p_ != end_ && is_digit(*p_); ++p_) {
            if (magnitude <= limit) magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p_ - '0');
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
    std::sscanf(terminated_copy(line, commas_as_points), format, &f.day, &f.month, &f.year, &f.hour,
                &f.minute, &f.second);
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

// from_chars where it reads exactly as strtod does: a plain decimal beginning with a digit or a
// minus and a digit, not stopped by what would make it hexadecimal or a decimal comma; every
// other form (blanks, a plus, ".5", "inf", "0x1A", out of range) goes to the library.
template <typename Number>
bool read_cell_number(std::string_view cell, bool commas_as_points, Number& value) {
    const char* begin = cell.data();
    const char* end = begin + cell.size();
    const bool plain_start =
        !cell.empty() && (is_digit(cell[0]) || (cell[0] == '-' && cell.size() > 1 && is_digit(cell[1])));
    if (plain_start) {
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

}  // namespace

// Each step runs only when the one before it succeeded, as the scan stops at its first mismatch.
RowDateTime scan_by_hand(FormatScanner& scan, char separator) {
    RowDateTime f;
    (void)(scan.read_int(f.day) && scan.read_literal('.') && scan.read_int(f.month) &&
           scan.read_literal('.') && scan.read_int(f.year) && scan.read_literal(separator) &&
           scan.read_int(f.hour) && scan.read_literal(':') && scan.read_int(f.minute) &&
           scan.read_literal(':') && scan.read_int(f.second));
    return f;
}

Instant instant_of(const RowDateTime& f) {
    return instant_from_local(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

RowDateTime scan_row_date_time(std::string_view line, char separator, bool commas_as_points) {
    if (separator_needs_format(separator)) return scan_with_library(line, separator, commas_as_points);
    FormatScanner scan(line, commas_as_points);
    return scan_by_hand(scan, separator);
}

Instant row_instant(std::string_view line, char separator, bool commas_as_points) {
    return instant_of(scan_row_date_time(line, separator, commas_as_points));
}

RowInstants row_instants(std::string_view line, char separator) {
    if (separator_needs_format(separator) || !decimal_commas(separator)) {
        const Instant plain = row_instant(line, separator, false);
        return {plain, decimal_commas(separator) ? row_instant(line, separator, true) : plain};
    }
    FormatScanner scan(line, false);
    const Instant plain = instant_of(scan_by_hand(scan, separator));
    return {plain, scan.stopped_at_comma() ? row_instant(line, separator, true) : plain};
}

CellWalker::CellWalker(std::string_view line, char separator) : separator_(separator) {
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

bool cell_is_invalid(std::string_view cell) { return cell.find("#IN") != std::string_view::npos; }

bool cell_number(std::string_view cell, bool commas_as_points, double& value) {
    return read_cell_number(cell, commas_as_points, value);
}

bool cell_number(std::string_view cell, bool commas_as_points, float& value) {
    return read_cell_number(cell, commas_as_points, value);
}

}  // namespace kurvilo
