// Which channel's legend entry lies under a client position. The legend's columns fill from the
// top: with two rows, column k shows channel 2k in its upper row and 2k + 1 in its lower row.
#pragma once

#include "logdata/records.h"

namespace kurvilo {

// Lower-row limits of y - B (the rows above it follow every 15 pixels): the clicks and the properties command, and "E&xklusiv".
inline constexpr int legend_lower_row = -41;
inline constexpr int legend_lower_row_exclusive = -40;

// The channel index under (x, y) in a client area of width w and height b; an index at or
// beyond channel_count means no channel. Pair-aware calls in pair mode give the even channel
// for both rows.
int legend_hit(const AppState& state, int w, int b, int x, int y, int lower_limit, bool pair_aware);

}  // namespace kurvilo
