// The colour every layer passes around: channels, pens, brushes, texts and the settings file.
// Laid out as 0x00BBGGRR, as the settings file stores it.
#pragma once

#include <cstdint>

namespace kurvilo {

// A colour laid out as 0x00BBGGRR: the lowest byte is red.
using Colour = std::uint32_t;

}  // namespace kurvilo
