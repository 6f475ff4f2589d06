// Byte reads at 64-bit offsets over the C library's streams (fseeko on POSIX, _fseeki64 on
// Windows), opened in binary mode: the log reader does its own line-end handling.
#include "platform/binary_file.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace kurvilo {

namespace {

bool seek_to(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

std::unique_ptr<BinaryFile> BinaryFile::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    // Reads come in large blocks already; the stream's own buffer would only copy them twice.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return std::unique_ptr<BinaryFile>(new BinaryFile(file));
}

BinaryFile::~BinaryFile() { std::fclose(file_); }

std::size_t BinaryFile::read_at(std::uint64_t offset, char* buffer, std::size_t size) {
    if (offset != position_) {
        std::clearerr(file_);
        if (!seek_to(file_, offset)) return 0;
        position_ = offset;
    }
    // A file that ended before may have grown since: clear the end flag before every read.
    std::clearerr(file_);
    std::size_t got = std::fread(buffer, 1, size, file_);
    position_ += got;
    return got;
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

}  // namespace kurvilo
