// What a path is and whom it belongs to, read without following a final link (lstat), for
// the checks that keep files planted by another local user from being written, deleted or
// taken as the viewer's own. The user id compared can be set by tests, which cannot create
// files of a second account.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kurvilo {

enum class PathKind { regular, folder, link, other };

struct PathStatus {
    PathKind kind = PathKind::other;
    bool owned_by_user = false;      // the owner is the user the checks compare against
    bool owned_by_system = false;    // the owner is the superuser (POSIX uid 0): the system's own
                                     // links and devices, such as /dev/stdout and /dev/null
    bool others_may_write = false;   // group or other write permission (Windows: a write right in the ACL)
};

// The path itself, a final link not followed; none when it does not exist (or cannot be read).
// On Windows a reparse point (link, junction) is a link; the owner is the entry's owner, and
// others may write when its access list gives a write right to anyone but the user, the
// system and the administrators. An entry whose security cannot be read is nobody's own.
std::optional<PathStatus> link_status(const std::string& path);

// What a link (a reparse point on Windows: a symbolic link or a junction) names, as written in
// it: relative to the link's folder or absolute. None when path is no link or cannot be read.
std::optional<std::string> link_target(const std::string& path);

// The user id the checks compare owners against: the process's effective user.
std::uint32_t checked_user_id();

// For tests: the checks compare against this id instead until the guard ends, so files the
// test made count as another user's.
class CheckedUserIdOverride {
public:
    explicit CheckedUserIdOverride(std::uint32_t id);
    ~CheckedUserIdOverride();
    CheckedUserIdOverride(const CheckedUserIdOverride&) = delete;
    CheckedUserIdOverride& operator=(const CheckedUserIdOverride&) = delete;

private:
    std::optional<std::uint32_t> previous_;
};

// Whether the process with this id still runs (a process we may not signal counts as running).
bool process_is_running(long pid);

}  // namespace kurvilo
