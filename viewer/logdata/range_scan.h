// The range scan: one pass over the open log for its first and last instant and the extremes of
// all values, fitting the view to them on request; it builds the row index on the way.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"

#include <optional>

namespace kurvilo {

// Does nothing without an open log. A log without data rows is closed with a message.
void scan_range(AppState& state, Host& host, bool rescale, const LogSeams& seams);

// The vertical view for values from minimum to maximum: a full scale of one significant digit
// just above 1.2 times the span, and an offset cut toward zero to its leading digit (0 for logs
// without negative values). None when the values give no finite scale.
struct ValueScale {
    float value_range;
    float value_offset;
};
std::optional<ValueScale> scale_for_values(float minimum, float maximum);

}  // namespace kurvilo
