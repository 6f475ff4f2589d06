// The target file's bytes on their way out: rows are written straight into a large buffer,
// which goes to the file in blocks; a failed write is remembered, not lost.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

namespace rohwand {

class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* file);

    // Room for at least n more bytes; write them, then hand the end to `advance`.
    char* room(std::size_t n);
    void advance(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void append(const char* text, std::size_t n);

    // Writes what is buffered; false when any write so far failed.
    bool flush();

private:
    std::FILE* file_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace rohwand
