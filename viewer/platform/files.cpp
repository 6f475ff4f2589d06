// Small text files and file times, POSIX and Windows.
#include "platform/files.h"

#include "platform/ownership.h"
#include "platform/paths.h"
#include "platform/text_encoding.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <functional>
#include <system_error>

#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

namespace fs = std::filesystem;

// Links followed before a write gives up: more only come from a loop.
constexpr int link_hops_max = 16;

std::string utf8_of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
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

// The file a write to path replaces: path itself, or where the user's own links lead. None
// when a link of someone else stands in the way, or the links go round in a loop.
std::optional<fs::path> write_target(const fs::path& path) {
    fs::path target = path;
    for (int hop = 0; hop < link_hops_max; ++hop) {
        const auto status = link_status(utf8_of(target));
        if (!status || status->kind != PathKind::link) return target;
        // The rule the kernel's protected symlinks apply in shared folders, everywhere.
        if (!status->owned_by_user) return std::nullopt;
        const auto written = link_target(utf8_of(target));
        if (!written) return std::nullopt;
        const fs::path next = fs_path(*written);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return std::nullopt;
}

// Only a regular file of the user's own is replaced; nothing else is, nor written through.
bool may_replace(const fs::path& target) {
    const auto status = link_status(utf8_of(target));
    if (!status) return true;
    return status->kind == PathKind::regular && status->owned_by_user && writable_or_absent(target);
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

constexpr std::string_view part_infix = ".part-";

// The process id in "NAME.part-PID-N", for a temporary file of a save of target; none for
// any other name.
std::optional<long> part_file_owner(std::string_view name, std::string_view target_name) {
    if (name.size() <= target_name.size() + part_infix.size() || name.substr(0, target_name.size()) != target_name ||
        name.substr(target_name.size(), part_infix.size()) != part_infix) {
        return std::nullopt;
    }
    const std::string_view tag = name.substr(target_name.size() + part_infix.size());
    const std::size_t dash = tag.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == tag.size() || dash > 9) return std::nullopt;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        if (i != dash && !std::isdigit(static_cast<unsigned char>(tag[i]))) return std::nullopt;
    }
    return std::stol(std::string(tag.substr(0, dash)));
}

// A save killed between writing and renaming leaves its temporary file; the next save
// removes those of processes that no longer run, when they are the user's own files.
void remove_stale_parts(const fs::path& target) {
    const std::string target_name = utf8_of(target.filename());
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
        const std::string name = utf8_of(entry.path().filename());
        const auto owner = part_file_owner(name, target_name);
        if (!owner || process_is_running(*owner)) continue;
        const auto status = link_status(utf8_of(entry.path()));
        std::error_code ignored;
        if (status && status->kind == PathKind::regular && status->owned_by_user) fs::remove(entry.path(), ignored);
    }
}

// Creates a new file beside target that nobody else is writing; "x" refuses existing names.
std::FILE* create_sibling(const fs::path& target, fs::path& sibling) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = target;
        sibling += std::string(part_infix) + process_tag();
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

bool fill_and_close(std::FILE* file, const std::function<bool(std::FILE*)>& fill) {
    bool ok = fill(file) && std::ferror(file) == 0;
    ok = std::fflush(file) == 0 && ok;
#ifdef _WIN32
    ok = ::_commit(::_fileno(file)) == 0 && ok;
#else
    ok = ::fsync(::fileno(file)) == 0 && ok;
#endif
    return std::fclose(file) == 0 && ok;
}

// The new file takes the target's place in one step. Windows: MoveFileExW replaces the target
// (never a folder) and returns only once the move is on disk.
void replace_file(const fs::path& from, const fs::path& to, std::error_code& error) {
#ifdef _WIN32
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error.clear();
    } else {
        error = std::error_code(static_cast<int>(::GetLastError()), std::system_category());
    }
#else
    fs::rename(from, to, error);
#endif
}

// The rename reaches the disk only with its folder; without this a power cut can bring
// back the old file, or neither.
void sync_folder(const fs::path& folder) {
#ifndef _WIN32
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)folder;
#endif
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

#ifdef _WIN32
std::FILE* open_regular_file(const std::string& path) {
    std::FILE* file = open_file(path, "rb");
    if (file == nullptr) return nullptr;
    struct _stat64 status {};
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}
#else
std::FILE* open_regular_file(const std::string& path) {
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
    while (bytes.size() < max_bytes && (got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, std::min(got, max_bytes - bytes.size()));
    }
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
    bool in_line = false;
    for (std::size_t i = 0; i < bytes->size() && raw.size() < max_lines; ++i) {
        const char c = (*bytes)[i];
        in_line = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            raw.push_back(std::move(line));
            line.clear();
            in_line = false;
        } else if (line.size() < max_line_bytes + 1) {  // one more, for a CR before the LF
            line += c;
        }
    }
    if (in_line && raw.size() < max_lines) raw.push_back(std::move(line));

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
    return write_file_bytes(path, file_bytes(utf8_text));
}

bool write_file_bytes(const std::string& path, std::string_view bytes) {
    return write_file_in_pieces(path, [bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}

bool write_file_in_pieces(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
    const auto target = write_target(fs_path(path));
    if (!target || !may_replace(*target)) return false;
    remove_stale_parts(*target);

    std::error_code error;
    fs::path sibling;
    std::FILE* file = create_sibling(*target, sibling);
    if (file == nullptr) return false;
    if (!fill_and_close(file, fill)) {
        fs::remove(sibling, error);
        return false;
    }
    const auto old_status = fs::status(*target, error);
    if (!error && fs::exists(old_status)) {
        fs::permissions(sibling, old_status.permissions(), error);
    }
    replace_file(sibling, *target, error);
    if (error) {
        fs::remove(sibling, error);
        return false;
    }
    sync_folder(target->parent_path());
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
    return FileTimes{static_cast<std::int64_t>(status.st_mtime), static_cast<std::int64_t>(status.st_atime),
                     static_cast<std::uint64_t>(status.st_size)};
}

}  // namespace kurvilo
