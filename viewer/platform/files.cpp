// Small text files and file times, POSIX and Windows.
#include "platform/files.h"

#include "platform/paths.h"
#include "platform/text_encoding.h"

#include <atomic>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

namespace fs = std::filesystem;

bool is_folder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(fs_path(path), error);
}

// A file that exists but may not be written is left alone, as opening it for writing
// would have failed; the rename alone would not notice.
bool writable_or_absent(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return true;
#ifdef _WIN32
    return ::_waccess(path.c_str(), 2) == 0;
#else
    return ::access(path.c_str(), W_OK) == 0;
#endif
}

std::string process_tag() {
    static std::atomic<unsigned> counter{0};
#ifdef _WIN32
    const long pid = ::_getpid();
#else
    const long pid = ::getpid();
#endif
    return std::to_string(pid) + "-" + std::to_string(counter++);
}

// Creates a new file beside target that nobody else is writing; "x" refuses existing names.
std::FILE* create_sibling(const fs::path& target, fs::path& sibling) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = target;
        sibling += ".part-" + process_tag();
#ifdef _WIN32
        std::FILE* file = ::_wfopen(sibling.c_str(), L"wbx");
#else
        std::FILE* file = std::fopen(sibling.c_str(), "wbx");
#endif
        if (file != nullptr) return file;
        std::error_code error;
        if (!fs::exists(sibling, error)) return nullptr;  // the folder refuses, not a clash
    }
    return nullptr;
}

bool write_and_close(std::FILE* file, std::string_view bytes) {
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
#ifndef _WIN32
    ok = ::fsync(::fileno(file)) == 0 && ok;
#endif
    return std::fclose(file) == 0 && ok;
}

std::string file_bytes(std::string_view utf8_text) {
    std::string bytes = encode_file_text(utf8_text);
#ifdef _WIN32
    std::string crlf;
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
    const std::string m(mode);
    return ::_wfopen(fs_path(path).c_str(), std::wstring(m.begin(), m.end()).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::optional<std::vector<std::string>> read_text_lines(const std::string& path,
                                                        std::size_t max_lines,
                                                        std::size_t max_line_bytes) {
    if (is_folder(path)) return std::nullopt;
    std::FILE* file = open_file(path, "rb");
    if (file == nullptr) return std::nullopt;

    std::vector<std::string> raw;
    std::string line;
    bool in_line = false;
    int c = 0;
    while (raw.size() < max_lines && (c = std::getc(file)) != EOF) {
        in_line = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            raw.push_back(std::move(line));
            line.clear();
            in_line = false;
        } else if (line.size() < max_line_bytes + 1) {  // one more, for a CR before the LF
            line += static_cast<char>(c);
        }
    }
    if (in_line && raw.size() < max_lines) raw.push_back(std::move(line));
    std::fclose(file);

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

bool write_text_file(const std::string& path, std::string_view utf8_text) {
    std::error_code error;
    fs::path target = fs_path(path);
    if (fs::is_symlink(target, error)) {
        target = fs::weakly_canonical(target, error);
        if (error) return false;
    }
    if (!writable_or_absent(target) || fs::is_directory(target, error)) return false;

    fs::path sibling;
    std::FILE* file = create_sibling(target, sibling);
    if (file == nullptr) return false;
    if (!write_and_close(file, file_bytes(utf8_text))) {
        fs::remove(sibling, error);
        return false;
    }
    const auto old_status = fs::status(target, error);
    if (!error && fs::exists(old_status)) {
        fs::permissions(sibling, old_status.permissions(), error);
    }
    fs::rename(sibling, target, error);
    if (error) {
        fs::remove(sibling, error);
        return false;
    }
    return true;
}

std::optional<FileTimes> file_times(const std::string& path) {
#ifdef _WIN32
    struct _stat64 status {};
    if (::_wstat64(fs_path(path).c_str(), &status) != 0) return std::nullopt;
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
#endif
    return FileTimes{static_cast<std::int64_t>(status.st_mtime), static_cast<std::int64_t>(status.st_atime)};
}

}  // namespace kurvilo
