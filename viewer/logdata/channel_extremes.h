// Each channel's smallest and largest value over a span of time, as the curves read the cells:
// from the summaries beside the row index where a block lies wholly inside the span, from the
// rows themselves at the span's edges and after the indexed part of the file.
#pragma once

#include "logdata/records.h"
#include "logdata/row_summary.h"

#include <vector>

namespace kurvilo {

class LogFile;

// Over the rows whose instants lie from `from` to `to`, both included, of the first
// channel_count channels. Leaves the log rewound.
std::vector<ChannelExtremes> channel_extremes(LogFile& log, int channel_count, char separator, Instant from,
                                              Instant to);

}  // namespace kurvilo
