// One file type of a file dialog: a display name and a pattern such as "*.csv".
#pragma once

#include <string>

namespace kurvilo {

struct FileType {
    std::string name;
    std::string pattern;

    bool operator==(const FileType&) const = default;
};

}  // namespace kurvilo
