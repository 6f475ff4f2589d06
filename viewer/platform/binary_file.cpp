// Byte reads at 64-bit offsets over the C library's streams (fseeko on POSIX, _fseeki64 on
// Windows), opened in binary mode: the log reader does its own line-end handling.
#include "platform/binary_file.h"

#include "platform/files.h"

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
    std::FILE* file = open_file(path, "rb");
    if (file == nullptr) return nullptr;
    auto opened = adopt(file);
    // A folder opens as a stream on some systems but has no bytes to read.
    if (opened->is_folder()) return nullptr;
    return opened;
}

std::unique_ptr<BinaryFile> BinaryFile::adopt(std::FILE* file) {
    // Reads come in large blocks already; the stream's own buffer would only copy them twice.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // Where the stream stands is unknown: the first read seeks.
    auto adopted = std::unique_ptr<BinaryFile>(new BinaryFile(file));
    adopted->position_ = UINT64_MAX;
    return adopted;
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

bool BinaryFile::is_folder() const {
#ifdef _WIN32
    struct _stat64 status;
    return _fstat64(_fileno(file_), &status) == 0 && (status.st_mode & _S_IFDIR) != 0;
#else
    struct stat status;
    return fstat(fileno(file_), &status) == 0 && S_ISDIR(status.st_mode);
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

}  // namespace kurvilo
