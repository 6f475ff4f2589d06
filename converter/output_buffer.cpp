// Block-wise writing of the target file.
#include "output_buffer.h"

#include <cstring>

namespace rohwand {

// Bytes gather in one block that `room` flushes when space runs short, so the last ones reach the
// file only through a final `flush`.
OutputBuffer::OutputBuffer(std::FILE* file) : file_(file), buffer_(std::size_t{1} << 20) {}

char* OutputBuffer::room(std::size_t n) {
    if (buffer_.size() - used_ < n) {
        flush();
        // Grows only for a request above the whole buffer; pointers from earlier `room` calls then
        // dangle.
        if (buffer_.size() < n) buffer_.resize(n);
    }
    return buffer_.data() + used_;
}

void OutputBuffer::append(const char* text, std::size_t n) {
    char* p = room(n);
    std::memcpy(p, text, n);
    advance(p + n);
}

bool OutputBuffer::flush() {
    if (used_ > 0 && std::fwrite(buffer_.data(), 1, used_, file_) != used_) failed_ = true;
    // Emptied even after a failed write, so `room` still finds its space; `failed_` stays set.
    used_ = 0;
    return !failed_;
}

}  // namespace rohwand
