// The value lookup at an instant: which visible curve lies nearest the pointer in the first row
// at or after the pointer's instant, as a status bar text.
#pragma once

#include "logdata/records.h"

#include <string>

namespace kurvilo {

// Reads ViewState lookup_instant and lookup_value; writes every channel's sample and
// sample_invalid. Empty when no log is open.
std::string lookup_value_at(AppState& state);

}  // namespace kurvilo
