// The menu bar and the two context menus: every item's command and text, accelerator
// ampersands included. The window builds its menus from these tables.
#pragma once

#include "shell/commands.h"

#include <span>
#include <string_view>

namespace kurvilo {

struct MenuItem {
    bool separator;
    Command command;  // unused for a separator and the recent logs
    std::string_view text;
    bool recent_logs = false;  // a sub-menu of the recent logs, filled when it opens
    bool check_mark = false;   // an option: a check mark shows whether it is on
};

struct PopupMenu {
    std::string_view title;
    std::span<const MenuItem> items;
};

namespace menu_detail {

constexpr MenuItem item(Command command, std::string_view text) { return {false, command, text}; }
constexpr MenuItem separator() { return {true, Command::open, {}}; }
constexpr MenuItem recent_logs_menu(std::string_view text) { return {false, Command::open, text, true}; }
constexpr MenuItem option_item(Command command, std::string_view text) { return {false, command, text, false, true}; }

inline constexpr MenuItem file_items[] = {
    item(Command::open, "Ö&ffnen"),
    item(Command::save_palette, "&Palette speichern"),
    separator(),
    item(Command::save_settings, "Einstellungen &sichern"),
    item(Command::load_settings, "Einstellungen &laden"),
    separator(),
    item(Command::print, "Dr&ucken"),
    // Added after the original items, before "&Beenden".
    separator(),
    item(Command::export_view, "Ansicht &exportieren …"),
    item(Command::export_data, "&Daten exportieren …"),
    recent_logs_menu("&Zuletzt geöffnet"),
    separator(),
    item(Command::quit, "&Beenden"),
};
inline constexpr MenuItem view_items[] = {
    item(Command::whole_file, "g&anze Datei"),
    item(Command::wider, "&breiter"),
    item(Command::narrower, "&schmaler"),
    item(Command::higher, "&höher"),
    item(Command::lower, "&niedriger"),
    item(Command::go_to_date, "&Gehe Zu Datum"),
    item(Command::back, "z&urück"),
    // Added after the original items.
    separator(),
    item(Command::fit_values, "&Werte anpassen"),
    option_item(Command::axes_per_unit, "Achsen je &Einheit"),
};
inline constexpr MenuItem channel_items[] = {
    item(Command::all_on, "Alle &ein"),
    item(Command::all_off, "Alle &aus"),
    item(Command::default_visibility, "Stan&dard"),
    item(Command::exclusive, "E&xklusiv"),
};
inline constexpr MenuItem extras_items[] = {
    item(Command::filters, "F&ilter"),
    item(Command::settings_dialog, "&Einstellungen"),
};
inline constexpr MenuItem help_items[] = {
    item(Command::manual, "&Handbuch"),
    item(Command::key_help, "&Tastenbelegung"),
    item(Command::licence, "&Lizenz"),
    item(Command::about, "Ü&ber"),
};
inline constexpr MenuItem view_context_items[] = {
    item(Command::measure_values, "&Messe Werte"),
    item(Command::whole_file, "g&anze Datei"),
    item(Command::wider, "&breiter"),
    item(Command::narrower, "&schmaler"),
    item(Command::higher, "&höher"),
    item(Command::lower, "&niedriger"),
    item(Command::go_to_date, "&Gehe Zu Datum"),
    item(Command::centre, "&zentrieren"),
    item(Command::back, "z&urück"),
};
inline constexpr MenuItem channel_context_items[] = {
    item(Command::all_on, "Alle &ein"),
    item(Command::all_off, "Alle &aus"),
    item(Command::default_visibility, "Stan&dard"),
    item(Command::channel_properties, "Ei&genschaften"),
    item(Command::exclusive, "E&xklusiv"),
};

}  // namespace menu_detail

inline constexpr PopupMenu main_menu_bar[] = {
    {"&Datei", menu_detail::file_items},
    {"&Ansicht", menu_detail::view_items},
    {"Kanal", menu_detail::channel_items},
    {"E&xtras", menu_detail::extras_items},
    {"&Hilfe", menu_detail::help_items},
};

// Shown on a context-menu request over the plot ("Kontext") and over the legend ("Kontext2").
inline constexpr PopupMenu view_context_menu = {"Kontext", menu_detail::view_context_items};
inline constexpr PopupMenu channel_context_menu = {"Kontext2", menu_detail::channel_context_items};

}  // namespace kurvilo
