// Private folders: the lstat check, their creation, and the choice of the temporary folder.
#include "platform/private_folder.h"

#include "platform/ownership.h"
#include "platform/paths.h"

#include <vector>

namespace kurvilo {

bool is_private_folder(const std::string& path) {
    const auto status = link_status(path);
    // A link has a kind of its own in link_status, so a link is refused even when it leads to a
    // private folder. A missing path is not private either.
    return status && status->kind == PathKind::folder && status->owned_by_user && !status->others_may_write;
}

std::optional<std::string> make_private_folder(const std::string& path) {
    // The result is not needed: whether the folder was just made, was there before or could not be
    // made, the check below decides.
    create_private_folder(path);
    if (!is_private_folder(path)) return std::nullopt;
    return path;
}

TempFolderChoice private_temp_folder(bool create) {
    std::vector<std::string> candidates;
    if (auto named = temp_folder()) candidates.push_back(*named);
    // Without TEMP and TMP, temp_folder() already returns the cache folder; the comparison keeps
    // it from being tried twice.
    if (auto cache = user_cache_folder(); cache && (candidates.empty() || candidates[0] != *cache)) {
        candidates.push_back(*cache);
    }
    TempFolderChoice choice;
    choice.named = !candidates.empty();
    for (const std::string& candidate : candidates) {
        if (!link_status(candidate) && !create) continue;
        // The first private candidate wins. If none passes, path stays empty while named is true,
        // which tells refused folders from none to try.
        if (auto folder = create ? make_private_folder(candidate) : std::optional<std::string>(candidate);
            folder && is_private_folder(*folder)) {
            choice.path = folder;
            return choice;
        }
    }
    return choice;
}

std::optional<std::string> private_kept_folder(bool create) {
    if (const auto app_data = app_data_folder()) {
        if (create) return make_private_folder(*app_data);
        if (is_private_folder(*app_data)) return app_data;
        // An app-data folder that is not private ends the search; the temporary folders are no
        // substitute for it.
        return std::nullopt;
    }
    return private_temp_folder(create).path;
}

}  // namespace kurvilo
