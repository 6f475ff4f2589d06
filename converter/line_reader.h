// Line reading for the configuration and raw files: reads lines the way fgets reads a text
// stream into a 32768-byte buffer (at most 32766 characters, the line feed included, a CR before
// the line feed dropped), but from large blocks so that a raw file streams at memory speed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

namespace rohwand {

constexpr std::size_t line_limit = 32766;

struct Line {
    char* begin;
    char* end;      // the line as a C string sees it: cut at its first zero byte
    bool at_eof;    // this read reached the end of the file (a last line without line feed)
};

class LineReader {
public:
    explicit LineReader(std::FILE* file);

    // The next line or piece of a longer line. The text may be changed in place until the next call.
    Line next();
    void rewind();

private:
    void refill();

    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool file_done_ = false;
};

}  // namespace rohwand
