// The main window procedure: every message the window receives arrives here as one call, and
// the handlers change the shared records and ask the host to repaint. The Qt main window only
// translates its events into these calls.
#pragma once

#include "logdata/log_seams.h"
#include "logdata/records.h"
#include "platform/host.h"
#include "platform/surface.h"
#include "shell/commands.h"
#include "shell/keyboard.h"
#include "shell/recent_logs.h"
#include "shell/shell_state.h"

#include <functional>
#include <string>
#include <vector>

namespace kurvilo {

// The start-up and shutdown steps that belong to other subsystems; empty ones do nothing.
struct ShellSeams {
    LogSeams log;
    // The settings search before the command line is known: the per-user file only.
    std::function<void(AppState&, Host&)> load_user_settings;
    std::function<void(AppState&, Host&)> load_filter_list;
    std::function<void(AppState&, Host&)> save_filter_list;
    std::function<void(AppState&, Host&)> purge_temp_files;
    // The file of the "&Zuletzt geöffnet" list; empty: the list is not kept.
    std::string recent_logs_file;
};

struct StartupInput {
    std::vector<std::string> command_items;  // item 0 the executable, then the words
    std::string full_command_line;           // searched for "/TOTAL"
    std::string working_directory;
};

class Shell {
public:
    Shell(AppState& state, Host& host, ShellSeams seams);

    // Start-up before the window exists: user settings, start folder, command line, filters.
    void start_up(const StartupInput& input);
    // Window creation: refresh timer, status text, arrow buttons, then the command line's log.
    void on_create();
    void on_size(int width, int height);
    // Draws the chart of the open log on the erased client area; without a log nothing.
    void on_paint(Surface& surface);
    void on_timer(int id);
    // Window destruction (the close box and "&Beenden"): runs once, then ends the loop.
    // Checks the kept bytes of a grown log at once, before anything is drawn (the headless
    // export, whose one picture must not be drawn from unchecked bytes).
    void check_kept_bytes_now();
    void on_destroy();
    // After the message loop: removes expired temporary logs; returns the exit code.
    int after_loop(int quit_code);

    void on_command(unsigned long parameter);
    void run(Command command);
    // Opens the log at path (or converts a raw file first) and repaints, as "Ö&ffnen" does
    // with the file its dialog returns; a file dropped onto the window arrives here too.
    void open_file(const std::string& path);
    // "&Zuletzt geöffnet": the entries as the menu shows them, and opening one of them.
    std::vector<RecentLog> recent_logs();
    void open_recent_log(std::size_t index);
    // Whether the option a menu item switches is on ("Achsen je &Einheit"); false for a command
    // that is no option.
    bool option_is_on(Command command) const;

    void on_key_down(Key key, KeyModifiers modifiers);
    void on_char(char32_t character);

    // Pointer positions are client coordinates; the context menu's are screen coordinates
    // (-1, -1 when the keyboard's menu key asked for it).
    void on_pointer_move(int x, int y);
    void on_left_down(int x, int y);
    // With Ctrl held at the release, the view zooms to the band.
    void on_left_up(int x, int y, KeyModifiers modifiers = {});
    void on_left_double_click(int x, int y);
    // The wheel scrolls in time; with Ctrl held it zooms the values around client y.
    void on_wheel(int delta, bool ctrl = false, int y = 0);
    void on_context_menu(int screen_x, int screen_y);

    const ShellState& shell_state() const { return shell_; }
    ShellState& shell_state() { return shell_; }

private:
    bool log_is_open() const;
    int legend_hit_at(int x, int y, int lower_limit, bool pair_aware) const;
    // Pixels the legend's rows beyond two raise the plot's bottom line and the legend's strips.
    int legend_extra() const;
    int plot_bottom_line() const;
    void show_channel_properties();
    void show_channel_exclusively();
    std::string executable_path() const;
    void invert_band(int a, int b);
    void invert_rectangle(int x0, int y0, int x1, int y1);
    void show_pointer_readout(int x, int y);
    void on_hover_timer();
    void on_refresh_timer();
    void place_arrow_buttons(int client_height, bool at_creation);
    // Puts the open log first in the recent logs list and writes the list's file.
    void remember_open_log();

    AppState& state_;
    Host& host_;
    ShellSeams seams_;
    ShellState shell_;
};

}  // namespace kurvilo
