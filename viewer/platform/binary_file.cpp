// Byte reads at 64-bit offsets: pread on POSIX, a seek and a read under a lock on Windows. The
// file is opened in binary mode: the log reader does its own line-end handling.
#include "platform/binary_file.h"

#include "platform/files.h"

#include <sys/stat.h>
#include <sys/types.h>

#ifndef _WIN32
#include <cerrno>
#include <unistd.h>
#endif

namespace kurvilo {

std::unique_ptr<BinaryFile> BinaryFile::open(const std::string& path) {
    // Only a regular file: a FIFO would block the open (and every read) for good, a device
    // such as /dev/zero never ends, and a folder has no bytes to read.
    std::FILE* file = open_regular_file(path);
    if (file == nullptr) return nullptr;
    return adopt(file);
}

std::unique_ptr<BinaryFile> BinaryFile::adopt(std::FILE* file) {
    // Everything written to the stream must reach the file before it is read by offset.
    std::fflush(file);
    return std::unique_ptr<BinaryFile>(new BinaryFile(file));
}

BinaryFile::~BinaryFile() { std::fclose(file_); }

std::size_t BinaryFile::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
    if (stopped_) return 0;
#ifdef _WIN32
    std::lock_guard<std::mutex> lock(seek_and_read_);
    if (_fseeki64(file_, static_cast<long long>(offset), SEEK_SET) != 0) return 0;
    // A file that ended before may have grown since: clear the end flag before every read.
    std::clearerr(file_);
    const std::size_t got = std::fread(buffer, 1, size, file_);
    bytes_read_ += got;
    return got;
#else
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fileno(file_), buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes_read_ += done;
    return done;
#endif
}

std::uint64_t BinaryFile::size() const {
#ifdef _WIN32
    struct _stat64 status;
    if (_fstat64(_fileno(file_), &status) != 0) return 0;
#else
    struct stat status;
    if (fstat(fileno(file_), &status) != 0) return 0;
#endif
    return static_cast<std::uint64_t>(status.st_size);
}

bool BinaryFile::may_stay_open() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

bool BinaryFile::is_at(const std::string& path) const {
#ifdef _WIN32
    (void)path;
    return true;
#else
    struct stat open_file;
    struct stat named;
    if (fstat(fileno(file_), &open_file) != 0 || ::stat(path.c_str(), &named) != 0) return true;
    return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
#endif
}

}  // namespace kurvilo
