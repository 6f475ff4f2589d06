// Splitting the Windows command-line text into items. POSIX builds take argv as the shell
// split it and use only the "/TOTAL" search.
#include "shell/command_line.h"

#include "platform/paths.h"

#include <array>
#include <cctype>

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

namespace {

// The options Qt's application classes and its X11 platform plugin take out of the command
// line, and whether each is followed by a value.
struct ToolkitOption {
    std::string_view name;
    bool takes_value;
};
constexpr std::array toolkit_options{
    ToolkitOption{"-platform", true},    ToolkitOption{"-platformpluginpath", true},
    ToolkitOption{"-platformtheme", true}, ToolkitOption{"-plugin", true},
    ToolkitOption{"-qwindowgeometry", true}, ToolkitOption{"-qwindowtitle", true},
    ToolkitOption{"-qwindowicon", true}, ToolkitOption{"-session", true},
    ToolkitOption{"-style", true},       ToolkitOption{"-stylesheet", true},
    ToolkitOption{"-qmljsdebugger", true}, ToolkitOption{"-display", true},
    ToolkitOption{"-name", true},        ToolkitOption{"-visual", true},
    ToolkitOption{"-reverse", false},    ToolkitOption{"-widgetcount", false},
    ToolkitOption{"-testability", false}, ToolkitOption{"-nograb", false},
    ToolkitOption{"-dograb", false},     ToolkitOption{"-qdevel", false},
    ToolkitOption{"-qdebug", false},
};
// These also come as "-style=NAME".
constexpr std::array<std::string_view, 3> toolkit_value_prefixes{"-style=", "-stylesheet=", "-qmljsdebugger="};

// The option an item is, as Qt reads it ("--style" is "-style"); none for any other item.
const ToolkitOption* toolkit_option(std::string_view item) {
    if (item.size() < 2 || item[0] != '-') return nullptr;
    if (item[1] == '-') item.remove_prefix(1);
    for (const ToolkitOption& option : toolkit_options) {
        if (item == option.name) return &option;
    }
    static constexpr ToolkitOption with_value_inside{"", false};
    for (const std::string_view prefix : toolkit_value_prefixes) {
        if (item.substr(0, prefix.size()) == prefix) return &with_value_inside;
    }
    return nullptr;
}

// On Windows a path from a drive's root, from the current drive's root ("\daten") or a
// network share counts as absolute: only a bare name or a folder-relative path is completed.
bool is_absolute(const std::string& path) {
    if (!path.empty() && is_path_separator(path[0])) return true;
#ifdef _WIN32
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) return true;
#endif
    return false;
}

}  // namespace

std::vector<std::string> without_toolkit_options(const std::vector<std::string>& items) {
    std::vector<std::string> own;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ToolkitOption* option = i == 0 ? nullptr : toolkit_option(items[i]);
        if (option == nullptr) {
            own.push_back(items[i]);
        } else if (option->takes_value) {
            ++i;
        }
    }
    return own;
}

std::string absolute_log_path(const std::string& working_directory, const std::string& path) {
    if (path.empty() || working_directory.empty() || is_absolute(path)) return path;
    // "./" and "../" steps are resolved, so that every spelling of a name records the same file.
    const std::u8string normal = fs_path(join_path(working_directory, path)).lexically_normal().u8string();
    return std::string(normal.begin(), normal.end());
}

bool has_total_option(std::string_view full_command_line) {
    return full_command_line.find("/TOTAL") != std::string_view::npos;
}

}  // namespace kurvilo
