// Command numbers of the menu items and arrow buttons, and the dispatch of a command to its
// action.
#pragma once

#include <optional>

namespace kurvilo {

enum class Command : int {
    open = 901,
    quit = 902,
    wider = 909,
    narrower = 910,
    licence = 911,
    higher = 912,
    lower = 913,
    settings_dialog = 914,
    key_help = 915,
    go_to_date = 916,
    save_palette = 917,
    scroll_up = 918,
    scroll_down = 919,
    scroll_left = 920,
    scroll_right = 921,
    manual = 922,
    print = 923,
    measure_values = 924,
    centre = 925,
    back = 926,
    whole_file = 927,
    about = 928,
    filters = 929,
    all_on = 930,
    all_off = 931,
    channel_properties = 932,
    default_visibility = 933,
    exclusive = 934,
    load_settings = 935,
    save_settings = 936,
    // Added after the original table, with numbers of their own.
    export_view = 940,
    export_data = 941,
    fit_values = 942,     // "&Werte anpassen": the value scales fitted to what is shown
    axes_per_unit = 943,  // "Achsen je &Einheit": a strip with its own scale for each unit
};

// The command of a command message's first parameter (its low 16 bits); none for the numbers
// the window ignores (903 to 908 and everything outside 901 to 936, except the two exports).
std::optional<Command> command_from_message(unsigned long parameter);

}  // namespace kurvilo
