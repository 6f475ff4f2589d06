// Splitting the Windows command-line text into items. POSIX builds take argv as the shell
// split it and use only the "/TOTAL" search.
#include "shell/command_line.h"

namespace kurvilo {

std::vector<std::string> split_command_line(const std::string& executable_path, std::string_view text) {
    std::vector<std::string> items{executable_path};
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) break;
        if (text[at] == '"') {
            const std::size_t close = text.find('"', at + 1);
            if (close == std::string_view::npos) break;
            items.emplace_back(text.substr(at + 1, close - at - 1));
            at = close + 1;  // no space needed before the next item
        } else {
            const std::size_t space = text.find(' ', at);
            const std::size_t end = space == std::string_view::npos ? text.size() : space;
            items.emplace_back(text.substr(at, end - at));
            at = end;
        }
    }
    return items;
}

bool has_total_option(std::string_view full_command_line) {
    return full_command_line.find("/TOTAL") != std::string_view::npos;
}

}  // namespace kurvilo
