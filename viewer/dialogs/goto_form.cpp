// Filling and storing the go-to-date dialog, with the date read like "%d.%d.%d" and the time
// like "%d:%d:%d": reading stops at the first part that does not fit, the rest stays 0.
#include "dialogs/goto_form.h"

#include "base/local_time.h"
#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <array>
#include <cstdio>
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

}  // namespace

GotoForm goto_form_from_view(const ViewState& view) {
    const LocalTime t = local_time_of(view.window_start);
    char date[48];
    char time[48];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return {date, time};
}

Instant instant_from_goto_form(const GotoForm& form) {
    const auto [day, month, year] = scan_three(cut_to_chars(form.date, field_chars), '.');
    const auto [hour, minute, second] = scan_three(cut_to_chars(form.time, field_chars), ':');
    return instant_from_local(year, month, day, hour, minute, second);
}

bool go_to_date(const GotoForm& form, AppState& state, Host& host) {
    const Instant instant = instant_from_goto_form(form);
    if (instant < state.log.first_instant || instant > state.log.last_instant) return false;
    state.view.window_start = instant;
    host.invalidate();
    return true;
}

}  // namespace kurvilo
