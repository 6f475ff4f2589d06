// The safe writer over std::filesystem and the C library, with a few POSIX calls (fsync of the
// file and its folder) and their Windows forms (_commit, MoveFileExW).
#include "platform/safe_writer.h"

#include "platform/ownership.h"
#include "platform/paths.h"

#include <atomic>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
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
WriteOutcome replace_check(const fs::path& target) {
    const auto status = link_status(utf8_of(target));
    if (!status) return WriteOutcome::written;
    if (status->kind != PathKind::regular) return WriteOutcome::not_a_file;
    if (!status->owned_by_user) return WriteOutcome::foreign_file;
    return writable_or_absent(target) ? WriteOutcome::written : WriteOutcome::failed;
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
void move_over(const fs::path& from, const fs::path& to, std::error_code& error) {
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

#ifndef _WIN32
// A pipe, a terminal, a socket or a device of characters; a block device is a disk.
bool is_stream(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISSOCK(mode); }

bool names_stream(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && is_stream(status.st_mode);
}

// N when path is /dev/fd/N, /proc/self/fd/N or /proc/PID/fd/N of this process.
std::optional<int> descriptor_named(const fs::path& path) {
    const std::string folder = utf8_of(path.parent_path());
    if (folder != "/dev/fd" && folder != "/proc/self/fd" && folder != "/proc/" + std::to_string(::getpid()) + "/fd")
        return std::nullopt;
    const std::string name = utf8_of(path.filename());
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoi(name);
}

struct LinksWalked {
    bool trusted = true;            // every link on the way is the user's own or the system's
    std::optional<int> descriptor;  // the way leads to one of this process's descriptors
};

// Follows the links from path as far as names go: to a name that is no link, to one only the
// kernel resolves ("pipe:[…]"), or to a descriptor of this process (/dev/stdout leads to
// /proc/self/fd/1).
LinksWalked walk_links(const fs::path& path) {
    fs::path at = path;
    for (int hop = 0; hop < link_hops_max; ++hop) {
        if (const auto descriptor = descriptor_named(at)) return {true, descriptor};
        const auto status = link_status(utf8_of(at));
        if (!status || status->kind != PathKind::link) return {};
        if (!status->owned_by_user && !status->owned_by_system) return {false, std::nullopt};
        const auto written = link_target(utf8_of(at));
        if (!written) return {false, std::nullopt};
        const fs::path next = fs_path(*written);
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return {false, std::nullopt};
}

// Writes through a descriptor of its own (closed here), with no temporary file and no rename.
WriteResult write_into(int fd, const std::function<bool(std::FILE*)>& fill) {
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) ::close(fd);
        return {};
    }
    bool ok = fill(file) && std::ferror(file) == 0;
    ok = std::fclose(file) == 0 && ok;
    return {ok ? WriteOutcome::written : WriteOutcome::failed};
}

WriteResult write_into_stream(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
    // Without a reader a pipe's open would wait for good: it fails at once instead.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat status {};
    WriteOutcome refused = WriteOutcome::written;
    if (::fstat(fd, &status) != 0) {
        refused = WriteOutcome::failed;
    } else if (!is_stream(status.st_mode)) {
        refused = WriteOutcome::not_a_file;  // no longer what the look before found
    } else if (static_cast<std::uint32_t>(status.st_uid) != checked_user_id() && status.st_uid != 0) {
        refused = WriteOutcome::foreign_file;  // another user's pipe would read the export
    } else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        refused = WriteOutcome::failed;
    }
    if (refused != WriteOutcome::written) {
        ::close(fd);
        return {refused};
    }
    return write_into(fd, fill);
}
#endif

}  // namespace

WriteResult write_export_file(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
#ifndef _WIN32
    const LinksWalked walked = walk_links(fs_path(path));
    if (walked.descriptor || names_stream(path)) {
        if (!walked.trusted) return {WriteOutcome::foreign_link};
        // What the shell opened for it (a pipe, a terminal, a file for "> out" or ">> all"): its
        // own descriptor, so that its offset and appending hold.
        if (walked.descriptor) return write_into(::fcntl(*walked.descriptor, F_DUPFD_CLOEXEC, 0), fill);
        return write_into_stream(path, fill);
    }
#endif
    return replace_file(path, fill);
}

WriteResult replace_file(const std::string& path, const std::function<bool(std::FILE*)>& fill) {
    const auto target = write_target(fs_path(path));
    if (!target) return {WriteOutcome::foreign_link};
    if (const WriteOutcome check = replace_check(*target); check != WriteOutcome::written) return {check};
    remove_stale_parts(*target);

    std::error_code error;
    fs::path sibling;
    std::FILE* file = create_sibling(*target, sibling);
    if (file == nullptr) return {};
    if (!fill_and_close(file, fill)) {
        fs::remove(sibling, error);
        return {};
    }
    const auto old_status = fs::status(*target, error);
    if (!error && fs::exists(old_status)) {
        fs::permissions(sibling, old_status.permissions(), error);
    }
    move_over(sibling, *target, error);
    if (error) {
        fs::remove(sibling, error);
        return {};
    }
    sync_folder(target->parent_path());
    return {WriteOutcome::written};
}

std::string write_refusal_text(const std::string& path, WriteResult result) {
    const std::string quoted = "\"" + path + "\"";
    switch (result.outcome) {
    case WriteOutcome::written: return {};
    case WriteOutcome::foreign_link:
        return quoted + " wurde nicht geschrieben: der Pfad führt über einen Verweis eines anderen Benutzers.";
    case WriteOutcome::foreign_file:
        return quoted + " wurde nicht geschrieben: die Datei gehört einem anderen Benutzer.";
    case WriteOutcome::not_a_file: return quoted + " wurde nicht geschrieben: das ist keine gewöhnliche Datei.";
    case WriteOutcome::failed: break;
    }
    return quoted + " konnte nicht geschrieben werden.";
}

}  // namespace kurvilo
