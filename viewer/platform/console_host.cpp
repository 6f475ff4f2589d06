// The console host's one visible call: a message box as a line on standard error.
#include "platform/console_host.h"

#include <cstdio>

namespace kurvilo {

void ConsoleHost::message_box(const std::string& text, const std::string& title) {
    std::fprintf(stderr, "kurvilo: %s%s%s\n", title.c_str(), title.empty() ? "" : ": ", text.c_str());
}

}  // namespace kurvilo
