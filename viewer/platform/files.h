// Reading and writing the viewer's small text files (settings, filter list, recent logs) and
// its exports, and reading file times. Only regular files are read, opened without waiting, so a FIFO or a device in
// their place cannot hang the viewer. Writing goes through a temporary file beside the target
// and a rename, so a failure or a crash never leaves the old file half written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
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
// fits, with CR LF line ends on Windows; see write_file_bytes.
bool write_text_file(const std::string& path, std::string_view utf8_text);

// Replaces the file at path with bytes, only once the new file is complete and on disk (the
// folder is synced after the rename). A symbolic link keeps pointing at the file it names,
// but only a link of the user's own is followed (another user's link in a folder others may
// write to must not redirect the write); a file owned by someone else, a folder or a special
// file is never replaced. An existing file keeps its permissions. Temporary files that a
// crashed earlier save left beside the target are removed. False, with nothing changed, when
// the write is refused or the file or its folder is not writable.
bool write_file_bytes(const std::string& path, std::string_view bytes);

// The same for a file built in pieces, too large to hold in memory first (an export of many
// rows): fill writes the new file and returns false to give up, which leaves the old file as
// it was.
bool write_file_in_pieces(const std::string& path, const std::function<bool(std::FILE*)>& fill);

struct FileTimes {
    std::int64_t modified = 0;  // seconds since 1970, as the file system reports them
    std::int64_t accessed = 0;
    std::uint64_t size = 0;     // bytes
};

// None when the file's status cannot be read.
std::optional<FileTimes> file_times(const std::string& path);

}  // namespace kurvilo
