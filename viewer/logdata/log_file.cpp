// The line reader of all log readers: large block reads and memchr for line ends, with the
// results of fgets(buffer, 32766, stream) on a text stream: at most 32,765 characters a read, a
// carriage return before a line feed dropped, a last line without line feed flagged. The block
// is read anew after every rewind, so rows appended meanwhile are seen; a seek among the bytes
// already read keeps them.
#include "logdata/log_file.h"

#include "platform/binary_file.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace kurvilo {

namespace {

// Large enough that a whole read always fits after the unread rest is moved to the front, and
// small beside the memory of a scan thread: every thread of the scan and of the drawing keeps
// a reader of its own.
constexpr std::size_t block_size = std::size_t{1} << 19;
// The most bytes one read can span: its characters, a dropped carriage return and the line feed.
constexpr std::size_t max_read_bytes = max_read_chars + 2;
// The first block read after a seek; enough for a whole read.
constexpr std::size_t first_fill_size = std::size_t{64} << 10;

std::size_t find_byte(const char* data, std::size_t size, char byte) {
    const void* found = std::memchr(data, byte, size);
    return found == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(found) - data);
}

// A file whose first block holds carriage returns but not a single line feed uses carriage
// returns alone as line ends (old Macintosh files); read by the text-stream rule it would be one
// endless line.
bool uses_carriage_returns(const char* data, std::size_t size) {
    return find_byte(data, size, '\r') < size && find_byte(data, size, '\n') == size;
}

// The characters of a line before the line end at end_at: a carriage return before a line feed
// is dropped, as a text stream drops it.
std::size_t text_before_line_end(const char* p, std::size_t end_at, char line_end) {
    const bool dropped_cr = line_end == '\n' && end_at > 0 && p[end_at - 1] == '\r';
    return end_at - (dropped_cr ? 1 : 0);
}

}  // namespace

std::optional<std::string_view> whole_line_at(std::string_view bytes, std::size_t start, char line_end) {
    const std::size_t end = bytes.find(line_end, start);
    if (end == std::string_view::npos) return std::nullopt;
    const std::size_t size = text_before_line_end(bytes.data() + start, end - start, line_end);
    if (size >= max_read_chars) return std::nullopt;
    const std::string_view text = bytes.substr(start, size);
    return text.substr(0, text.find('\0'));
}

std::unique_ptr<LogFile> LogFile::open(const std::string& path) {
    auto file = BinaryFile::open(path);
    if (!file) return nullptr;
    auto log = std::unique_ptr<LogFile>(new LogFile(std::move(file), path, '\n'));
    log->detect_line_end();
    return log;
}

LogFile::LogFile(std::shared_ptr<BinaryFile> file, std::string path, char line_end)
    : file_(std::move(file)), path_(std::move(path)), buffer_(new char[block_size]),
      fill_size_(first_fill_size), line_end_(line_end) {}

// A whole first block tells the line end, but a line feed among its first bytes settles it
// without reading the rest (a reopened log needs little more than its header). The bytes stay
// in the buffer for the first reads.
void LogFile::detect_line_end() {
    fill();
    if (end_ == first_fill_size && find_byte(buffer_.get(), end_, '\n') == end_) {
        fill_size_ = block_size;
        fill();
    }
    line_end_ = uses_carriage_returns(buffer_.get(), end_) ? '\r' : '\n';
}

std::unique_ptr<LogFile> LogFile::second_reader() const {
    // Reads nothing until it is used: readers of parts read only their parts.
    auto reader = std::unique_ptr<LogFile>(new LogFile(file_, path_, line_end_));
    reader->form_ = form_;
    return reader;
}

LogFile::LogFile(std::FILE* file) : LogFile(BinaryFile::adopt(file), std::string(), '\n') {
    detect_line_end();
}

LogFile::~LogFile() = default;

void LogFile::rewind() {
    // The part readers' bytes may be stale as well, unless other threads are reading with them
    // (they are rewound with the next rewind after that).
    if (!index_in_use())
        for (const std::unique_ptr<LogFile>& reader : part_readers_)
            if (reader) reader->rewind();
    read_limit_ = 0;
    fill_size_ = first_fill_size;
    buffer_offset_ = 0;
    begin_ = end_ = nul_ = 0;
    at_end_ = false;
}

void LogFile::seek(std::uint64_t offset) {
    read_limit_ = 0;
    if (offset >= buffer_offset_ && offset <= buffer_offset_ + end_ && end_ > 0) {
        // Among the bytes read: no new read for them. The end of the file may have moved on.
        begin_ = static_cast<std::size_t>(offset - buffer_offset_);
        nul_ = begin_ + find_byte(buffer_.get() + begin_, end_ - begin_, '\0');
        at_end_ = false;
        return;
    }
    buffer_offset_ = offset;
    begin_ = end_ = nul_ = 0;
    at_end_ = false;
    fill_size_ = first_fill_size;
}

std::uint64_t LogFile::file_size() const { return file_->size(); }

std::optional<std::string> LogFile::first_line() {
    // A header is short: the whole length of a read is fetched only for a long one.
    constexpr std::size_t header_read = 4096;
    for (const std::size_t size : {header_read, max_read_bytes}) {
        std::string bytes(size, '\0');
        bytes.resize(file_->read_at(0, bytes.data(), bytes.size()));
        if (const std::optional<std::string_view> line = whole_line_at(bytes, 0, line_end_)) return std::string(*line);
        if (bytes.size() < size) break;
    }
    return std::nullopt;
}

bool LogFile::reopen_if_replaced() {
    assert(!index_in_use());
    if (path_.empty() || file_->is_at(path_)) return false;
    std::shared_ptr<BinaryFile> replacement = BinaryFile::open(path_);
    if (!replacement) return false;
    file_ = std::move(replacement);
    part_readers_.clear();  // they read the old file; made anew for the next workers
    unverified_kept.reset();  // the index is built anew for the new file
    rewind();
    detect_line_end();
    return true;
}

void LogFile::make_part_readers(std::size_t count) {
    assert(on_opening_thread());
    if (part_readers_.size() < count) {
        // Workers hold references into the list while they read.
        assert(!index_in_use() || part_readers_.capacity() >= count);
        part_readers_.resize(count);
    }
    for (std::size_t k = 0; k < count; ++k)
        if (!part_readers_[k]) part_readers_[k] = second_reader();
}

LogFile& LogFile::part_reader(std::size_t k) {
    assert(k < part_readers_.size() && part_readers_[k]);
    return *part_readers_[k];
}

WorkerPool& LogFile::scan_pool(unsigned workers) {
    assert(on_opening_thread());
    if (!scan_pool_ || scan_pool_->size() < workers) {
        scan_pool_.reset();
        scan_pool_ = std::make_unique<WorkerPool>(workers);
    }
    return *scan_pool_;
}

std::uint64_t LogFile::bytes_read() const { return file_->bytes_read(); }

void LogFile::stop_reading() { file_->stop_reads(); }

std::size_t LogFile::read_bytes(std::uint64_t offset, char* buffer, std::size_t size) {
    return file_->read_at(offset, buffer, size);
}

// Moves the unread rest to the front and reads on behind it; false when nothing more came.
bool LogFile::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        buffer_offset_ += begin_;
        end_ -= begin_;
        nul_ -= begin_;
        begin_ = 0;
    }
    const std::size_t old_end = end_;
    // Reads after a seek start small and grow, so that a reader of a few rows reads little.
    std::size_t wanted = std::min(block_size - end_, fill_size_);
    fill_size_ = std::min(2 * fill_size_, block_size);
    const std::uint64_t from = buffer_offset_ + end_;
    // A reader of a known stretch reads that stretch; a line running on past it comes in
    // small steps.
    constexpr std::uint64_t step_past_limit = 4096;
    if (read_limit_ != 0) {
        const std::uint64_t rest = read_limit_ > from ? read_limit_ - from : step_past_limit;
        wanted = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, rest));
    }
    const std::size_t got = file_->read_at(from, buffer_.get() + end_, wanted);
    if (got == 0) {
        at_end_ = true;
        return false;
    }
    end_ += got;
    if (nul_ == old_end) nul_ = old_end + find_byte(buffer_.get() + old_end, got, '\0');
    return true;
}

// Rows of another form are rewritten into the log's own; a log of the viewer's own form pays
// one test a line for it.
LineRead LogFile::read_line() {
    LineRead read = read_file_line();
    if (form_) {
        const bool line_end_read = read.length > read.text.size();
        if (read.offset == 0) {
            read.text = form_->header;
        } else if (!form_->rows_as_they_stand) {
            read.text = rewrite_row(form_->form, read.text, rewritten_);
        }
        read.length = read.text.size() + (line_end_read ? 1 : 0);
    }
    return read;
}

void LogFile::read_in_form(const LogForm& form, std::string header) {
    form_ = std::make_shared<const FormOfRows>(FormOfRows{form, std::move(header), form.rows_as_they_stand()});
}

LineRead LogFile::read_file_line() {
    LineRead read;
    std::size_t text_size = 0;  // characters of the read before its line end
    std::size_t consumed = 0;   // bytes of the file the read takes
    for (;;) {
        const char* p = buffer_.get() + begin_;
        const std::size_t available = end_ - begin_;
        const std::size_t window = std::min(available, max_read_bytes);
        const std::size_t end_at = find_byte(p, window, line_end_);
        if (end_at < window) {
            const std::size_t before_end = text_before_line_end(p, end_at, line_end_);
            if (before_end < max_read_chars) {
                text_size = before_end;
                consumed = end_at + 1;
                read.has_line_feed = true;
            } else {
                text_size = consumed = max_read_chars;
            }
            break;
        }
        if (available >= max_read_bytes) {
            text_size = consumed = max_read_chars;
            break;
        }
        if (!at_end_ && fill()) continue;
        // The end of the file: fgets stops at its limit before it would notice the end.
        text_size = consumed = std::min(available, max_read_chars);
        read.reached_end = available < max_read_chars;
        break;
    }
    const char* p = buffer_.get() + begin_;
    read.offset = buffer_offset_ + begin_;
    read.next_offset = read.offset + consumed;
    if (nul_ < begin_ + text_size) {
        read.text = std::string_view(p, nul_ - begin_);
        read.length = read.text.size();
    } else {
        read.text = std::string_view(p, text_size);
        read.length = text_size + (read.has_line_feed ? 1 : 0);
    }
    begin_ += consumed;
    if (nul_ < begin_) nul_ = begin_ + find_byte(buffer_.get() + begin_, end_ - begin_, '\0');
    return read;
}

}  // namespace kurvilo
