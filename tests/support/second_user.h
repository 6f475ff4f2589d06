// Another local user for the tests of files planted in a shared folder. Run as root, a real
// second uid owns what the test hands over (lchown, so a link itself changes owner); otherwise
// the ownership checks are told that every file the test made is someone else's.
#pragma once

#include "platform/ownership.h"

#include <optional>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kurvilo::test {

class SecondUser {
public:
#ifndef _WIN32
    static constexpr uid_t uid = 65534;  // "nobody" on Debian; no account is needed for an owner id

    // Hands path (a link itself, not where it leads) to the second user; false when that fails.
    bool take(const std::string& path) {
        if (::geteuid() == 0) return ::lchown(path.c_str(), uid, uid) == 0;
        if (!seam_) seam_.emplace(static_cast<std::uint32_t>(::geteuid()) + 1);
        return true;
    }
    // A folder every user may write to, as /tmp: sticky, mode 1777.
    static void share(const std::string& folder) { ::chmod(folder.c_str(), 01777); }
    static bool real() { return ::geteuid() == 0; }
#endif

private:
    std::optional<CheckedUserIdOverride> seam_;
};

}  // namespace kurvilo::test
