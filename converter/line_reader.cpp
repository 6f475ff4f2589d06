// Block-buffered line reader with fgets' limits and end-of-file rule.
#include "line_reader.h"

#include <cstring>

namespace rohwand {
namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
// Raw bytes that must be in view to decide a line: 32766 characters, a CR and the line feed.
constexpr std::size_t window = line_limit + 2;

}  // namespace

LineReader::LineReader(std::FILE* file) : file_(file), buffer_(block_size + window) {}

void LineReader::rewind() {
    std::fseek(file_, 0, SEEK_SET);
    std::clearerr(file_);
    pos_ = end_ = 0;
    file_done_ = false;
}

void LineReader::refill() {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
    while (!file_done_ && end_ < buffer_.size()) {
        const std::size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        end_ += got;
        if (got == 0) file_done_ = true;   // end of file, or a read error that ends it the same way
    }
}

Line LineReader::next() {
    if (end_ - pos_ < window && !file_done_) refill();
    char* const begin = buffer_.data() + pos_;
    const std::size_t available = end_ - pos_;
    std::size_t length;   // raw bytes consumed
    std::size_t text;     // characters of the line as fgets would deliver them
    bool at_eof = false;
    const std::size_t look = available < window ? available : window;
    if (char* lf = static_cast<char*>(std::memchr(begin, '\n', look))) {
        length = static_cast<std::size_t>(lf - begin) + 1;
        const bool cr = lf > begin && lf[-1] == '\r';
        text = length - (cr ? 1 : 0);
        if (text > line_limit) {
            // Too long: a piece of the limit's length. The dropped CR lies beyond the piece.
            length = text = line_limit;
        } else if (cr) {
            lf[-1] = '\n';
        }
    } else if (available >= line_limit) {
        length = text = line_limit;   // fgets stops at the limit without looking further
    } else {
        length = text = available;    // the rest of the file, without line feed
        at_eof = true;
    }
    pos_ += length;
    char* const zero = static_cast<char*>(std::memchr(begin, '\0', text));
    return Line{begin, zero ? zero : begin + text, at_eof};
}

}  // namespace rohwand
