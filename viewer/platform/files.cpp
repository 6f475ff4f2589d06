// Small text files and file times, POSIX and Windows.
#include "platform/files.h"

#include "platform/paths.h"
#include "platform/text_encoding.h"

#include <algorithm>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

std::string file_bytes(std::string_view utf8_text) {
    std::string bytes = encode_file_text(utf8_text);
#ifdef _WIN32
    std::string crlf;
    // Every line feed gains a carriage return here, so the text passed in must have plain "\n"
    // ends; an existing CR LF would become CR CR LF.
    for (const char c : bytes) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    bytes = std::move(crlf);
#endif
    return bytes;
}

}  // namespace

std::FILE* open_file(const std::string& path, const char* mode) {
#ifdef _WIN32
    // Widening char by char is enough because fopen modes are plain ASCII.
    const std::string m(mode);
    return ::_wfopen(fs_path(path).c_str(), std::wstring(m.begin(), m.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

#ifdef _WIN32
std::FILE* open_regular_file(const std::string& path) {
    std::FILE* file = open_file(path, "rb");
    if (file == nullptr) return nullptr;
    struct _stat64 status {};
    // The check asks the opened file rather than the path, so what is tested is what will be read,
    // even if the path is replaced meanwhile.
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
#else
std::FILE* open_regular_file(const std::string& path) {
    // O_NONBLOCK makes the open of a FIFO without a writer return at once, O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait anyway; the flag goes so nothing else sees it.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    // Only a successful fdopen takes over the descriptor; after a failure it must be closed here
    // or it leaks.
    if (file == nullptr) ::close(fd);
    return file;
}
#endif

std::optional<std::string> read_file_bytes(const std::string& path, std::size_t max_bytes) {
    std::FILE* file = open_regular_file(path);
    if (file == nullptr) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    std::size_t got = 0;
    // The last block may reach past the limit and is clipped: with max_bytes 5000, the first read
    // gives 4096 bytes and at most 904 of the second are kept. A limit of 0 gives empty text
    // without reading.
    while (bytes.size() < max_bytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, std::min(got, max_bytes - bytes.size()));
    }
    // fread ends the loop the same way at the end of the file and on an error; only ferror tells
    // them apart, and it has to be asked before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::string>> read_text_lines(const std::string& path,
                                                        std::size_t max_lines,
                                                        std::size_t max_line_bytes,
                                                        std::size_t max_bytes) {
    const auto bytes = read_file_bytes(path, max_bytes);
    if (!bytes) return std::nullopt;

    std::vector<std::string> raw;
    std::string line;
    // True while bytes have come since the last line feed, so "a\n" gives one line and "a\nb" two.
    bool in_line = false;
    for (std::size_t i = 0; i < bytes->size() && raw.size() < max_lines; ++i) {
        const char c = (*bytes)[i];
        in_line = true;
        if (c == '\n') {
            // With max_line_bytes 5, "abcde\r\n" is held as six bytes and loses its CR here,
            // leaving all five letters; "abcdefg\n" is held as "abcdef" and cut to five below.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            raw.push_back(std::move(line));
            // A moved-from string has unspecified contents, so it is emptied before the next line
            // is gathered.
            line.clear();
            in_line = false;
        } else if (line.size() < max_line_bytes + 1) {  // one more, for a CR before the LF
            line += c;
        }
    }
    if (in_line && raw.size() < max_lines) raw.push_back(std::move(line));

    // The encoding is decided once for all kept lines: a single invalid sequence makes every line
    // count as Windows-1252. The line feeds put back between them stop the end of one line and the
    // start of the next from passing as one character.
    std::string all;
    for (auto& l : raw) {
        if (l.size() > max_line_bytes) l.resize(max_line_bytes);
        all += l;
        all += '\n';
    }
    if (is_valid_utf8(all)) return raw;
    for (auto& l : raw) l = windows1252_to_utf8(l);
    return raw;
}

WriteResult write_text_file(const std::string& path, std::string_view utf8_text) {
    // The temporary string from file_bytes lives until this whole call returns, which matters
    // because only a view of it is passed on.
    return write_file_bytes(path, file_bytes(utf8_text));
}

namespace {

std::function<bool(std::FILE*)> put_bytes(std::string_view bytes) {
    // The lambda holds a view, not a copy, so the bytes must outlive every call of it. Empty input
    // succeeds, as 0 bytes written equals size 0.
    return [bytes](std::FILE* file) { return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(); };
}

}  // namespace

WriteResult write_file_bytes(const std::string& path, std::string_view bytes) {
    return replace_file(path, put_bytes(bytes));
}

WriteResult write_export_bytes(const std::string& path, std::string_view bytes) {
    return write_export_file(path, put_bytes(bytes));
}

std::optional<FileTimes> file_times(const std::string& path) {
#ifdef _WIN32
    struct _stat64 status {};
    if (::_wstat64(fs_path(path).c_str(), &status) != 0) return std::nullopt;
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
#endif
    FileTimes times;
    times.modified = static_cast<std::int64_t>(status.st_mtime);
    times.accessed = static_cast<std::int64_t>(status.st_atime);
    times.size = static_cast<std::uint64_t>(status.st_size);
    times.device = static_cast<std::uint64_t>(status.st_dev);
    times.inode = static_cast<std::uint64_t>(status.st_ino);
    // As a 64-bit factor it keeps the products below in 64 bits.
    constexpr std::int64_t ns = 1000000000;
#ifdef _WIN32
    // The status read here has whole seconds only, so both nanosecond values are multiples of
    // 1000000000.
    times.modified_ns = times.modified * ns;
    times.changed_ns = static_cast<std::int64_t>(status.st_ctime) * ns;
#else
    times.modified_ns = static_cast<std::int64_t>(status.st_mtim.tv_sec) * ns + status.st_mtim.tv_nsec;
    times.changed_ns = static_cast<std::int64_t>(status.st_ctim.tv_sec) * ns + status.st_ctim.tv_nsec;
#endif
    return times;
}

}  // namespace kurvilo
