// One import filter: files with this extension are converted by this program with this
// configuration before they are shown. Plain data in the application state; filters/ reads,
// writes and applies the list.
#pragma once

#include <string>

namespace kurvilo {

struct FilterEntry {
    std::string extension;  // without the dot; letters A to Z compared without case
    std::string name;       // file-type name in the open dialog
    std::string converter;  // command text put into the command line as it stands; empty: none
    std::string config;     // configuration file handed to the converter; may be empty
    bool operator==(const FilterEntry&) const = default;
};

}  // namespace kurvilo
