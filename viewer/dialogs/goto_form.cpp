// Filling and storing the go-to-date dialog, with the date read like "%d.%d.%d" and the time
// like "%d:%d:%d": reading stops at the first part that does not fit, the rest stays 0.
#include "dialogs/goto_form.h"

#include "base/fraction_text.h"
#include "base/local_time.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace kurvilo {
namespace {

constexpr std::size_t field_chars = 190;

// Reads up to three integers separated by one literal character each, as scanf would; text is
// left after the last one read.
std::array<int, 3> scan_three(std::string_view& text, char between) {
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

// The fraction after the seconds: a point or comma and the digits that follow it (anything
// after them is passed over, as the scan passes over what follows its numbers).
std::int64_t fraction_after_seconds(std::string_view rest) {
    if (rest.empty() || (rest[0] != '.' && rest[0] != ',')) return 0;
    std::size_t digits = 1;
    while (digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    return fraction_microseconds_of(rest.substr(1, digits - 1)).value_or(0);
}

}  // namespace

GotoForm goto_form_from_view(const ViewState& view) {
    const LocalTime t = local_time_of(view.window_start);
    char date[48];
    char time[48];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return {date, time + fraction_text(view.window_start)};
}

GotoForm goto_form_for(const AppState& state) {
    ViewState shown;
    shown.window_start = state.view.window_start;
    const LogState& log = state.log;
    if (log.log_file && log.first_instant <= log.last_instant)
        shown.window_start = std::clamp(shown.window_start, log.first_instant, log.last_instant);
    return goto_form_from_view(shown);
}

std::optional<Instant> instant_from_goto_form(const GotoForm& form) {
    const std::string date_text = cut_to_chars(form.date, field_chars);
    const std::string time_text = cut_to_chars(form.time, field_chars);
    std::string_view date_rest = date_text;
    std::string_view time_rest = time_text;
    const auto [day, month, year] = scan_three(date_rest, '.');
    const auto [hour, minute, second] = scan_three(time_rest, ':');
    return instant_from_local(year, month, day, hour, minute, second, fraction_after_seconds(time_rest));
}

bool go_to_date(const GotoForm& form, AppState& state, Host& host) {
    const std::optional<Instant> instant = instant_from_goto_form(form);
    if (!instant || *instant < state.log.first_instant || *instant > state.log.last_instant) return false;
    state.view.window_start = *instant;
    host.invalidate();
    return true;
}

}  // namespace kurvilo
