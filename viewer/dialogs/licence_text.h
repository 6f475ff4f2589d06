// The text of the licence dialog: gpl.txt read in pieces of at most 199 characters, each cut
// at its first carriage return and followed by CR LF, limited to 64 KB with a visible note;
// the tried paths when no gpl.txt opens.
#pragma once

#include <string>
#include <string_view>

namespace kurvilo {

inline constexpr std::size_t licence_text_limit = 64 * 1024 - 1;  // bytes, note included
inline constexpr std::string_view licence_cut_note =
    "[Text hier abgeschnitten: mehr als 64 KB passen nicht in dieses Fenster.]";

// The text of gpl.txt beside the executable or in the installed data folder; when there is
// none that can be read, the paths that were tried, one per line.
std::string licence_text(std::string_view executable_path);

// The text made from a file's bytes; whole is false when the bytes are only its beginning.
// A file that is not valid UTF-8 is read as Windows-1252.
std::string licence_text_from_bytes(std::string_view bytes, bool whole);

// The text with "\n" line breaks for a text box: each CR LF is one break, and a line feed
// that ends a piece just before it is dropped, as a Windows edit box never showed it.
std::string licence_display_text(std::string_view text);

}  // namespace kurvilo
