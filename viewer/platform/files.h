// Reading and writing the viewer's small text files (settings, filter list) and reading
// file times. Writing goes through a temporary file beside the target and a rename, so a
// failure or a crash never leaves the old file half written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kurvilo {

// fopen with a UTF-8 path, on Windows too.
std::FILE* open_file(const std::string& path, const char* mode);

// The first max_lines lines of a text file as UTF-8 (decode_file_text over what was read).
// A carriage return before a line feed is dropped; a last line without a line feed counts.
// A line longer than max_line_bytes keeps its first max_line_bytes bytes and its rest is
// skipped, so it never shifts the lines after it. None when the file cannot be opened for
// reading or is a folder.
std::optional<std::vector<std::string>> read_text_lines(const std::string& path,
                                                        std::size_t max_lines,
                                                        std::size_t max_line_bytes);

// Writes UTF-8 text (lines ended by "\n") to path, in Windows-1252 when every character
// fits, with CR LF line ends on Windows. The old file is replaced only once the new one is
// complete; a symbolic link keeps pointing at the file it names, and an existing file keeps
// its permissions. False, with nothing changed, when the file or its folder is not writable.
bool write_text_file(const std::string& path, std::string_view utf8_text);

struct FileTimes {
    std::int64_t modified = 0;  // seconds since 1970, as the file system reports them
    std::int64_t accessed = 0;
};

// None when the file's status cannot be read.
std::optional<FileTimes> file_times(const std::string& path);

}  // namespace kurvilo
