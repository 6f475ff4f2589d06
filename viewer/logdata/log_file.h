// The open log: a file that stays open while it is shown and may grow meanwhile, read line by
// line the way every log reader of the viewer reads it, with the sparse row index beside it.
#pragma once

#include "logdata/kept_index.h"
#include "logdata/log_form.h"
#include "logdata/row_index.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kurvilo {

class BinaryFile;
class WorkerPool;

// Longest read: the readers' 32,766-byte limit with the terminator leaves 32,765 characters, so a
// line holds 32,764 characters before its line feed and a longer one is read in several pieces.
inline constexpr std::size_t max_read_chars = 32765;

// One read of the line reader: exactly what fgets(buffer, 32766, stream) leaves in a zeroed
// buffer of a text stream, seen as a C string.
struct LineRead {
    std::string_view text;       // the line without its line feed (and a carriage return before
                                 // it), cut at its first NUL byte
    std::size_t length = 0;      // strlen of fgets' buffer: text plus its line feed, if no NUL
                                 // byte came first
    bool reached_end = false;    // the read ran into the end of the file: a last line without a
                                 // line feed, or nothing at all; callers do not use it as a row
    std::uint64_t offset = 0;    // file offset where this read began
    std::uint64_t next_offset = 0;  // file offset where the next read begins
    bool has_line_feed = false;  // the read ended with its line's end
};

// The text of the whole line that begins at start in bytes, by read_line's rules for a file whose
// lines end in line_end: up to the line end, a carriage return before a line feed dropped, cut
// at its first NUL byte. None when bytes hold no line end after start, or when the line is too
// long for one read (read_line reads it in pieces).
std::optional<std::string_view> whole_line_at(std::string_view bytes, std::size_t start, char line_end);

class LogFile {
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<LogFile> open(const std::string& path);
    // Takes over a stream already open for reading (tests write their logs to std::tmpfile()).
    explicit LogFile(std::FILE* file);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Starts reading at the first line again, reading the file anew (it may have been
    // rewritten meanwhile).
    void rewind();
    // Starts reading at a file offset where an earlier read began; the bytes already read
    // stay in use when the offset lies among them.
    void seek(std::uint64_t offset);
    // The reads that follow will not go beyond this offset (a reader of a known stretch of the
    // file); block reads then stop there instead of filling the whole buffer. Ends with the
    // next seek or rewind.
    void read_no_further_than(std::uint64_t offset) { read_limit_ = offset; }
    // File offset where the next read begins.
    std::uint64_t position() const { return buffer_offset_ + begin_; }
    // Reads the next line or piece of a long line. The text stays valid until the next call.
    LineRead read_line();
    // From now on lines are read in the log's own form: line 1 as header, every other line
    // rewritten from form (offsets stay those of the file). Second readers made later too.
    void read_in_form(const LogForm& form, std::string header);
    // Lines are rewritten: bytes read past the line reader are not the rows the readers see.
    bool rows_rewritten() const { return form_ != nullptr; }

    // A second reader of the same file, with a read position of its own (for reading parts of
    // the file on several threads at once); it starts at the first line.
    std::unique_ptr<LogFile> second_reader() const;
    // The byte that ends lines in this file: '\n', or '\r' for a file of carriage returns only.
    char line_end() const { return line_end_; }

    // Second readers kept for the workers of the curve drawing or of a scan: a worker that goes
    // on where its last part ended finds the bytes still in its buffer, and a scan of appended
    // rows finds buffers the drawing has used. Made on the window's thread before the workers
    // start (at least count of them), and never while workers read.
    void make_part_readers(std::size_t count);
    // Worker k's reader, made before; the workers' lookup, which never changes the list.
    LogFile& part_reader(std::size_t k);
    // Threads for scanning the file's parts, kept while the file is open, so that reading on
    // after appended rows starts no thread: at least workers of them (made anew when fewer).
    // The window's thread only.
    WorkerPool& scan_pool(unsigned workers);
    // Other threads read the row index and the part readers (a drawing's workers, while keys
    // and timers are handled on this thread): the index is then neither extended nor rebuilt,
    // a rewind leaves the part readers alone, and the log is not closed (debug builds assert it).
    bool index_in_use() const { return index_users_ > 0; }
    // Debug builds: the call comes from the thread that owns the log: the one that opened it
    // (the window's), or the thread it was handed to.
    bool on_opening_thread() const { return std::this_thread::get_id() == opening_thread_; }
    // The calling thread owns the log from now on: the first scan runs on a thread of its own
    // while the window's thread only asks how far it got, and the window takes it back after.
    void hand_to_this_thread() { opening_thread_ = std::this_thread::get_id(); }
    // Bytes read from the file so far by this reader and all the others of the same file.
    std::uint64_t bytes_read() const;
    // From now on this reader and all the others of the same file read nothing more, as at the
    // end of the file (any thread may call it).
    void stop_reading();

    // When the path names another file than the one open (the log was replaced by a rename),
    // that one is opened in its place and read from its first line; false when it is the same
    // file or the new one cannot be opened. Not while workers read (index_in_use()).
    bool reopen_if_replaced();
    // The file's first line as it stands now, read as read_line reads it but straight from the
    // file; none while it is not complete (no line end yet, or longer than one read).
    std::optional<std::string> first_line();
    // Current size of the file (it may grow or shrink while it is open).
    std::uint64_t file_size() const;
    // Reads bytes at an offset without disturbing the line reading; returns the number read.
    std::size_t read_bytes(std::uint64_t offset, char* buffer, std::size_t size);
    RowIndex& row_index() { return index_; }
    const std::string& path() const { return path_; }
    // Set while the index stands on kept bytes of a grown log not checked yet (window thread).
    std::optional<UnverifiedKept> unverified_kept;

private:
    LogFile(std::shared_ptr<BinaryFile> file, std::string path, char line_end);
    bool fill();
    void detect_line_end();
    LineRead read_file_line();

    struct FormOfRows {
        LogForm form;
        std::string header;
        bool rows_as_they_stand;
    };

    std::shared_ptr<BinaryFile> file_;
    std::string path_;
    // Left unset until read into: a reader of a short part touches only the memory it reads.
    std::unique_ptr<char[]> buffer_;
    std::size_t begin_ = 0;       // next unread byte in buffer_
    std::size_t end_ = 0;         // end of the valid bytes in buffer_
    std::size_t nul_ = 0;         // first NUL byte at or after begin_ (end_ when none)
    std::uint64_t buffer_offset_ = 0;  // file offset of buffer_[0]
    std::uint64_t read_limit_ = 0;     // reads end here; 0 for none
    std::size_t fill_size_ = 0;        // bytes the next block read asks for
    bool at_end_ = false;         // the last block read ended the file
    char line_end_ = '\n';        // '\r' for a file whose lines end in carriage returns only
    RowIndex index_;
    std::shared_ptr<const FormOfRows> form_;  // none for a log of the viewer's own form
    std::string rewritten_;                   // the last rewritten row
    std::vector<std::unique_ptr<LogFile>> part_readers_;
    std::unique_ptr<WorkerPool> scan_pool_;  // last: its workers use the readers above
    std::atomic<int> index_users_{0};
    std::thread::id opening_thread_ = std::this_thread::get_id();
    friend class IndexInUse;
};

// Marks the log's row index and part readers as read by other threads while it lives.
class IndexInUse {
public:
    explicit IndexInUse(LogFile& log) : log_(log) { ++log_.index_users_; }
    ~IndexInUse() { --log_.index_users_; }
    IndexInUse(const IndexInUse&) = delete;
    IndexInUse& operator=(const IndexInUse&) = delete;

private:
    LogFile& log_;
};

}  // namespace kurvilo
