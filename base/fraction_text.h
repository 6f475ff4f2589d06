// Fractions of a second as the viewer shows and takes them: ".mmm" (or ".uuuuuu" where the
// microseconds need it) after a time of day, and 1 to 9 digits after a point or comma typed
// by the user, cut (not rounded) to the microsecond.
#pragma once

#include "base/instant.h"

#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

// The digits an instant's fraction needs: 0 for a whole second, 3 for whole milliseconds, 6.
int fraction_digits_of(Instant t);

// "" for digits 0, else a point and the fraction's first digits.
std::string fraction_text(Instant t, int digits);

// "" for a whole second, else the point and the digits the fraction needs.
inline std::string fraction_text(Instant t) { return fraction_text(t, fraction_digits_of(t)); }

// "" for a whole second, else the point and the milliseconds (cut): for instants named by a
// position on the chart, where a pixel is a millisecond at the finest.
inline std::string millisecond_text(Instant t) { return has_fraction(t) ? fraction_text(t, 3) : std::string(); }

// The microseconds of 1 to 9 decimal digits read as a fraction of a second; none for no digit,
// more than nine, or anything but digits.
std::optional<std::int64_t> fraction_microseconds_of(std::string_view digits);

}  // namespace kurvilo
