// What the viewer shows of a converter's output: however much it printed, a few lines from its
// start and its end, each cut to a readable length, so that the box showing them fits a screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kurvilo {

inline constexpr std::size_t converter_output_lines = 20;       // from the start, and from the end
inline constexpr std::size_t converter_output_line_chars = 200;  // the rest of a longer line is cut

// The first and last converter_output_lines lines of the UTF-8 text, with a line in between that
// says how many were left out; longer lines end in "…".
std::string converter_output_excerpt(std::string_view text);

}  // namespace kurvilo
