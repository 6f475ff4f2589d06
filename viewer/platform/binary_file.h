// A file opened for reading bytes, with 64-bit offsets on every platform. The log reader reads
// it in large blocks; size() sees the file grow or shrink while it is open. Reads at offsets do
// not share a stream position, so several threads may read one file at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace kurvilo {

class BinaryFile {
public:
    // Null when the path is not a regular file or cannot be opened for reading.
    static std::unique_ptr<BinaryFile> open(const std::string& path);
    // Takes over a stream already open for reading (for example std::tmpfile()).
    static std::unique_ptr<BinaryFile> adopt(std::FILE* file);
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Reads up to size bytes at offset; returns the number read, less than size only at the
    // end of the file or on an error.
    std::size_t read_at(std::uint64_t offset, char* buffer, std::size_t size);
    // Current size of the file; 0 when it cannot be told.
    std::uint64_t size() const;
    // Whether path still names this file (not another one renamed over it); true when that
    // cannot be told (Windows, where an open file cannot be replaced by a rename anyway).
    bool is_at(const std::string& path) const;
    // Bytes read from the file so far, by every reader of it.
    std::uint64_t bytes_read() const { return bytes_read_; }
    // Whether a file may stay open while it is renamed over or removed (not on Windows), so
    // that a reader may keep it open for as long as it likes.
    static bool may_stay_open();
    // Every read from now on, by any thread, reads nothing, as at the end of the file: a scan
    // that is no longer wanted ends at its next block.
    void stop_reads() { stopped_ = true; }

private:
    explicit BinaryFile(std::FILE* file) : file_(file) {}

    std::FILE* file_;
    std::atomic<std::uint64_t> bytes_read_{0};
    std::atomic<bool> stopped_{false};
#ifdef _WIN32
    std::mutex seek_and_read_;  // Windows streams have no positioned read
#endif
};

}  // namespace kurvilo
