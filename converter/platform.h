// What rohwand needs from the operating system beyond the C library's streams: the key wait,
// a file's identity and modification time, opening the target, and setting a file's times.
#pragma once

#include <cstdint>
#include <cstdio>

namespace rohwand {

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_s = 0;
    long modified_ns = 0;
    bool is_directory = false;
};

// True when standard input is a terminal (a console): only then is anybody there to press a key.
bool input_is_terminal();

// Flushes standard output and waits for one key press, read without echo.
void wait_for_key();

// Whether a target that is a symbolic link may be written through: the link is the user's own
// (or the system's). A link someone else put at the target's name would make the run overwrite
// whatever it points to.
bool may_follow_link(std::uint64_t link_owner, std::uint64_t user);

// Opens the target for writing (emptied) or appending. A symbolic link at the name is followed
// only when may_follow_link allows it; `foreign_link` tells that this was why nothing opened.
std::FILE* open_target(const char* path, bool append, bool& foreign_link);

bool stamp_of(std::FILE* file, FileStamp& out);
bool stamp_of(const char* path, FileStamp& out);

// True when the path names the very file the stamp was taken from.
bool is_same_file(const char* path, const FileStamp& stamp);

// Last access = now, last modification = the stamp's modification time. False on failure.
bool set_file_times(const char* path, const FileStamp& modified);

}  // namespace rohwand
