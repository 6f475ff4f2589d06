// Filling and storing the go-to-date dialog, with the date read like "%d.%d.%d" and the time
// like "%d:%d:%d": reading stops at the first part that does not fit, the rest stays 0.
#include "dialogs/goto_form.h"

#include "dialogs/field_text.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>

namespace kurvilo {
namespace {

constexpr std::size_t field_chars = 190;

// Reads up to three integers separated by one literal character each, as scanf would.
std::array<int, 3> scan_three(std::string_view text, char between) {
    std::array<int, 3> parts{};
    for (std::size_t n = 0; n < parts.size(); ++n) {
        if (n > 0) {
            if (text.empty() || text[0] != between) break;
            text.remove_prefix(1);
        }
        const auto scan = scan_int_prefix(text);
        if (!scan) break;
        parts[n] = scan->value;
        text.remove_prefix(scan->length);
    }
    return parts;
}

std::tm local_breakdown(Instant instant) {
    const std::time_t t = static_cast<std::time_t>(instant);
    const std::tm* parts = std::localtime(&t);
    return parts ? *parts : std::tm{};
}

// Local date and time to an instant, daylight saving time left to the library; -1 for
// anything before 1970 or beyond what the conversion can represent.
Instant local_instant(int year, int month, int day, int hour, int minute, int second) {
    const long long tm_year = year - 1900LL;
    const long long tm_mon = month - 1LL;
    if (tm_year < std::numeric_limits<int>::min() || tm_mon < std::numeric_limits<int>::min()) return -1;
    std::tm parts{};
    parts.tm_year = static_cast<int>(tm_year);
    parts.tm_mon = static_cast<int>(tm_mon);
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    const std::time_t t = std::mktime(&parts);
    return t < 0 ? -1 : static_cast<Instant>(t);
}

}  // namespace

GotoForm goto_form_from_view(const ViewState& view) {
    const std::tm parts = local_breakdown(view.window_start);
    char date[48];
    char time[48];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    return {date, time};
}

Instant instant_from_goto_form(const GotoForm& form) {
    const auto [day, month, year] = scan_three(cut_chars(form.date, field_chars), '.');
    const auto [hour, minute, second] = scan_three(cut_chars(form.time, field_chars), ':');
    return local_instant(year, month, day, hour, minute, second);
}

bool go_to_date(const GotoForm& form, AppState& state, Host& host) {
    const Instant instant = instant_from_goto_form(form);
    if (instant < state.log.first_instant || instant > state.log.last_instant) return false;
    state.view.window_start = instant;
    host.invalidate();
    return true;
}

}  // namespace kurvilo
