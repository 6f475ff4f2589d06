// What rohwand needs from the operating system beyond the C library's streams: the key wait,
// a file's identity and modification time, and setting a file's times.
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

// Flushes standard output and waits for one key press, read without echo, but only when
// standard input is a terminal: started from a viewer or a script nobody could press it.
void wait_for_key();

bool stamp_of(std::FILE* file, FileStamp& out);
bool stamp_of(const char* path, FileStamp& out);

// True when the path names the very file the stamp was taken from.
bool is_same_file(const char* path, const FileStamp& stamp);

// Last access = now, last modification = the stamp's modification time. False on failure.
bool set_file_times(const char* path, const FileStamp& modified);

}  // namespace rohwand
