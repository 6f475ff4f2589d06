// Reading and writing the viewer's small text files (settings, filter list, recent logs) and
// its exports, and reading file times. Only regular files are read, opened without waiting, so
// a FIFO or a device in their place cannot hang the viewer. Every write goes through the safe
// writer (platform/safe_writer.h).
#pragma once

#include "platform/safe_writer.h"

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

// Opens a regular file for reading bytes. The open itself never waits (a FIFO would block
// it until a writer comes); none for a FIFO, a device, a folder or a file that cannot be
// opened.
std::FILE* open_regular_file(const std::string& path);

// The first max_bytes bytes of a regular file; none when it is not one or cannot be read.
std::optional<std::string> read_file_bytes(const std::string& path, std::size_t max_bytes);

// The first max_lines lines of a regular text file as UTF-8 (decode_file_text over what was
// read), from at most its first max_bytes bytes. A carriage return before a line feed is
// dropped; a last line without a line feed counts. A line longer than max_line_bytes keeps
// its first max_line_bytes bytes and its rest is skipped, so it never shifts the lines after
// it. None when the path is not a regular file or cannot be opened for reading.
std::optional<std::vector<std::string>> read_text_lines(const std::string& path,
                                                        std::size_t max_lines,
                                                        std::size_t max_line_bytes,
                                                        std::size_t max_bytes);

// Writes UTF-8 text (lines ended by "\n") to path, in Windows-1252 when every character
// fits, with CR LF line ends on Windows, through the safe writer.
WriteResult write_text_file(const std::string& path, std::string_view utf8_text);

// Replaces the file at path with bytes through the safe writer.
WriteResult write_file_bytes(const std::string& path, std::string_view bytes);
// Writes bytes to a file the user named for an export: a stream straight, a file through the
// safe writer (write_export_file).
WriteResult write_export_bytes(const std::string& path, std::string_view bytes);

struct FileTimes {
    std::int64_t modified = 0;  // seconds since 1970, as the file system reports them
    std::int64_t accessed = 0;
    std::uint64_t size = 0;     // bytes
    // What tells one version of a file from another without reading it: the file (device and
    // inode), its modification time to the nanosecond and its change time, which every write,
    // rename and time change sets to now (no program can set it back).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
};

// None when the file's status cannot be read.
std::optional<FileTimes> file_times(const std::string& path);

}  // namespace kurvilo
