// Showing and reading fractions of a second.
#include "base/fraction_text.h"

#include <ostream>

namespace kurvilo {

int fraction_digits_of(Instant t) {
    const std::int64_t us = fraction_microseconds(t);
    if (us == 0) return 0;
    return us % 1000 == 0 ? 3 : 6;
}

std::string fraction_text(Instant t, int digits) {
    if (digits <= 0) return {};
    std::string text = ".";
    std::int64_t us = fraction_microseconds(t);
    // The size counts the point, so digits 3 stops at ".250" for 250000; the unit runs out after
    // six digits, however many are asked for.
    for (std::int64_t unit = 100000; unit > 0 && static_cast<int>(text.size()) <= digits; unit /= 10) {
        text += static_cast<char>('0' + us / unit);
        us %= unit;
    }
    return text;
}

std::optional<std::int64_t> fraction_microseconds_of(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    std::int64_t us = 0;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        const char c = digits[k];
        if (c < '0' || c > '9') return std::nullopt;
        // Digits past the sixth are still checked but dropped: "1234567" gives 123456.
        if (k < 6) us = us * 10 + (c - '0');
    }
    // Fewer than six digits are scaled up: "5" becomes 500000.
    for (std::size_t k = digits.size(); k < 6; ++k) us *= 10;
    return us;
}

std::ostream& operator<<(std::ostream& out, Instant t) {
    // whole_seconds rounds down, so -12.25 s would split into -13 and .750000; negated first, it
    // prints as -12.250000.
    if (t.microseconds < 0 && has_fraction(t)) {
        out << '-';
        t = -t;
    }
    out << whole_seconds(t);
    if (has_fraction(t)) out << fraction_text(t, 6);
    return out;
}

}  // namespace kurvilo
