// The go-to-date dialog without its window: the date and time it shows when it opens and the
// jump "OK" makes, refused when the instant lies outside the recording.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

#include <optional>
#include <string>

namespace kurvilo {

inline constexpr const char* goto_outside_text = "Uhrzeit nicht innerhalb der Aufzeichnung!";
inline constexpr const char* goto_outside_title = "Fehler";

struct GotoForm {
    std::string date;  // IDC_DATE, "%02d.%02d.%04d" day, month, year
    std::string time;  // IDC_TIME, "%02d:%02d:%02d", and the fraction where the view's start has one
};

GotoForm goto_form_from_view(const ViewState& view);
// What the dialog shows when it opens: the view's start, moved into the recording when the
// view begins before its first row (the whole-file view does, by part of a pixel) or after
// its last, so that "OK" on the dialog's own proposal is never refused.
GotoForm goto_form_for(const AppState& state);

// The local instant the two fields name; numbers that do not read count as 0, and the
// local-time conversion normalises days and months out of range (31.2. is 2.3.); a point or
// comma after the seconds brings a fraction of 1 to 9 digits. None outside the years 1900
// to 9999.
std::optional<Instant> instant_from_goto_form(const GotoForm& form);

// "OK": moves window_start to the form's instant and repaints the chart, or returns false and
// changes nothing when the instant lies outside first_instant .. last_instant.
bool go_to_date(const GotoForm& form, AppState& state, Host& host);

}  // namespace kurvilo
