// The manual and the About box. The build time is this file's compile time, in the compiler's
// own date and time forms ("Oct 20 2012" and "19:07:19").
#include "shell/help_commands.h"

#include "platform/data_files.h"

namespace kurvilo {

void open_manual(Host& host, std::string_view exe_path) {
    const std::string manual = find_manual(exe_path);
    if (!manual.empty()) host.open_document(manual);
}

std::string about_text() { return std::string("Version 1.02 beta, von ") + __DATE__ + ", " + __TIME__; }

void show_about_box(Host& host) { host.message_box(about_text(), "Über Kurvilo"); }

}  // namespace kurvilo
