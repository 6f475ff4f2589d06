// Folders that only the user can write to. A folder under a shared TEMP (or one planted by
// another user in its place) would let that user put links where the viewer writes or
// deletes; such a folder is never used. The index cache and the temporary logs live in
// folders checked here.
#pragma once

#include <optional>
#include <string>

namespace kurvilo {

// A real folder (not a link) owned by the user, with no group or other write permission.
// On Windows: a real folder.
bool is_private_folder(const std::string& path);

// Makes the folder with mode 0700 (missing parents as usual) unless something of that name
// exists; the path when the folder is then private, else none.
std::optional<std::string> make_private_folder(const std::string& path);

struct TempFolderChoice {
    std::optional<std::string> path;  // the private folder to use; none when there is none
    bool named = false;               // false when no temporary folder could even be named
};

// The folder of temporary logs: TEMP (else TMP) followed by "kurvilo", or the cache folder
// when neither is set, used only when private; when it is not, the user's cache folder.
// With create, a candidate that does not exist yet is made first; without, it is passed.
TempFolderChoice private_temp_folder(bool create);

// The private folder of the kept index and, where the executable's folder takes none, the
// report: %LOCALAPPDATA%\kurvilo on Windows (TEMP may be shared there, the app-data folder is
// the user's), else the folder of temporary logs. With create, it is made when missing.
std::optional<std::string> private_kept_folder(bool create);

}  // namespace kurvilo
