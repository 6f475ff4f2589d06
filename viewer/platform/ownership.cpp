// lstat-based path checks, the user id they compare against, and the test override of it.
#include "platform/ownership.h"

#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>
#include <filesystem>
#include <system_error>
#else
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kurvilo {
namespace {

std::optional<std::uint32_t>& user_id_override() {
    static std::optional<std::uint32_t> id;
    return id;
}

}  // namespace

std::uint32_t checked_user_id() {
    if (user_id_override()) return *user_id_override();
#ifdef _WIN32
    return 0;
#else
    return static_cast<std::uint32_t>(::geteuid());
#endif
}

// The earlier override is saved before the new one replaces it, so nested overrides must end in
// reverse order.
CheckedUserIdOverride::CheckedUserIdOverride(std::uint32_t id) : previous_(user_id_override()) {
    user_id_override() = id;
}

CheckedUserIdOverride::~CheckedUserIdOverride() { user_id_override() = previous_; }

#ifdef _WIN32
std::optional<PathStatus> link_status(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // symlink_status describes a link itself, not its target; following it would never yield
    // PathKind::link.
    const fs::file_status status = fs::symlink_status(fs_path(path), error);
    if (error || !fs::exists(status)) return std::nullopt;
    PathStatus result;
    // Ownership is not looked up here: each path found counts as the user's own.
    result.owned_by_user = true;
    if (fs::is_symlink(status)) {
        result.kind = PathKind::link;
    } else if (fs::is_directory(status)) {
        result.kind = PathKind::folder;
    } else if (fs::is_regular_file(status)) {
        result.kind = PathKind::regular;
    }
    return result;
}

bool process_is_running(long pid) {
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    // ERROR_INVALID_PARAMETER means no process has this id; another failure, such as denied
    // access, counts as running.
    if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    // A process handle becomes signalled when its process ends, so a zero wait that times out
    // means it still runs.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
}
#else
std::optional<PathStatus> link_status(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    PathStatus result;
    if (S_ISLNK(status.st_mode)) {
        result.kind = PathKind::link;
    } else if (S_ISDIR(status.st_mode)) {
        result.kind = PathKind::folder;
    } else if (S_ISREG(status.st_mode)) {
        result.kind = PathKind::regular;
    }
    result.owned_by_user = static_cast<std::uint32_t>(status.st_uid) == checked_user_id();
    // Write permission for the group or for others is enough: mode 0775 gives true, 0755 false.
    result.others_may_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return result;
}

bool process_is_running(long pid) {
    // kill takes 0 and negative numbers as process groups, so they never reach it and count as
    // running.
    if (pid <= 0) return true;
    // Signal 0 delivers nothing and only checks the target; EPERM still means the process exists,
    // so ESRCH alone gives false.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
#endif

}  // namespace kurvilo
