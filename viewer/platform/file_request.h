// What a file dialog of the viewer asks for: its kind, title, file types and starting
// point. The window system shows it (Host::choose_file) and gives back the chosen path.
#pragma once

#include "platform/file_type.h"

#include <string>
#include <vector>

namespace kurvilo {

enum class FileDialogKind {
    open,  // an open-file dialog: no question before an existing file is chosen
    save,  // a save-file dialog; it does not ask before an existing file is replaced
};

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::open;
    std::string title;
    std::vector<FileType> types;   // the first one is shown first
    std::string initial_name;      // a name with its folder wins over initial_folder; "*.*" preselects nothing
    std::string initial_folder;
    std::string default_extension; // without the dot; given to a name typed without an extension
    bool must_exist = false;       // only an existing file can be chosen
    bool confirm_overwrite = false;  // a save dialog asks before an existing file is replaced
    bool extension_from_type = false;  // the chosen type's "*.ext" becomes the default extension
};

}  // namespace kurvilo
