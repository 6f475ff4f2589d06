// Text in files is Windows-1252 or UTF-8; text in memory is UTF-8. A file that is valid
// UTF-8 is taken as UTF-8, any other as Windows-1252; files we write use Windows-1252
// whenever every character fits, so that the Windows build reads them as its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kurvilo {

bool is_valid_utf8(std::string_view bytes);
std::string windows1252_to_utf8(std::string_view bytes);
// None when a character has no Windows-1252 byte.
std::optional<std::string> utf8_to_windows1252(std::string_view utf8);

// The bytes of a file as UTF-8 text.
std::string decode_file_text(std::string_view bytes);
// UTF-8 text as the bytes of a file: Windows-1252 where it fits, else unchanged.
std::string encode_file_text(std::string_view utf8);

// The first max_chars characters of a UTF-8 text, never splitting a character.
std::string cut_to_chars(std::string_view utf8, std::size_t max_chars);

// The characters of a UTF-8 text, as the chart's fixed-width layout counts them: every byte
// that does not continue a sequence.
std::size_t character_count(std::string_view utf8);

}  // namespace kurvilo
