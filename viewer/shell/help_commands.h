// The commands of the "&Hilfe" menu that are not dialogs of their own: the manual, opened with
// the desktop's program for PDF files, and the About box with the version and build time.
#pragma once

#include "platform/host.h"

#include <string>
#include <string_view>

namespace kurvilo {

// Opens the manual of the viewer at exe_path; a missing manual is not reported.
void open_manual(Host& host, std::string_view exe_path);

// "Version 1.02 beta, von Oct 20 2012, 19:07:19": the version, then the build's date and time.
std::string about_text();
void show_about_box(Host& host);

}  // namespace kurvilo
