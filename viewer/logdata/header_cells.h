// The channel cells of a log header ("name#colour#visible#unit#style#offset") and the colours
// channels get when their cell names none.
#pragma once

#include "logdata/records.h"

#include <string>
#include <string_view>

namespace kurvilo {

// The colour of channel i of n spread over the colour circle.
Colour default_colour(int i, int n);

// Fills a channel from its header cell (in UTF-8), over the defaults already in it: the cell is
// cut to 319 characters, its name to the first "#", its unit to 31 characters; a part that is
// not a number leaves its field as it was.
void read_channel_cell(std::string_view cell, Channel& channel);

}  // namespace kurvilo
