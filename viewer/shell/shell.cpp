// The frame of the window procedure: start-up order, window creation, size changes, the two
// timers (the follow step of a growing log among them), destruction and the exit code.
#include "shell/shell.h"

#include "chart/render_chart.h"
#include "chart/window_plot.h"
#include "logdata/log_open.h"
#include "logdata/value_lookup.h"
#include "shell/command_line.h"
#include "shell/log_opening.h"
#include "shell/view_navigation.h"

#include <utility>

namespace kurvilo {

namespace {

constexpr const char* no_file_title = "keine Datei - Kurvilo";
constexpr const char* no_file_status = "keine Datei geladen!";
constexpr const char* title_suffix = " - Kurvilo";
// How often the window looks whether the check of kept bytes has ended.
constexpr int kept_check_poll_ms = 50;

// The arrow buttons form a cross near the lower left corner; after a size change they keep
// their distance from the client area's bottom edge (at a height of 560 both agree).
struct ArrowButtonPlace {
    Command command;
    int x;
    int created_y;
    int above_bottom;
};
constexpr ArrowButtonPlace arrow_button_places[] = {
    {Command::scroll_up, 20, 420, 140},
    {Command::scroll_down, 20, 460, 100},
    {Command::scroll_left, 10, 440, 120},
    {Command::scroll_right, 30, 440, 120},
};

}  // namespace

Shell::Shell(AppState& state, Host& host, ShellSeams seams)
    : state_(state), host_(host), seams_(std::move(seams)) {}

bool Shell::log_is_open() const { return state_.log.log_file != nullptr; }

void Shell::start_up(const StartupInput& input) {
    // Only the per-user settings are known yet; they give the window its rectangle.
    if (seams_.load_user_settings) seams_.load_user_settings(state_, host_);
    state_.settings.startup_dir = input.working_directory;
    shell_.command_items = input.command_items;
    if (shell_.command_items.size() > 1)
        shell_.command_items[1] = absolute_log_path(input.working_directory, shell_.command_items[1]);
    shell_.total_option = has_total_option(input.full_command_line);
    // The settings read for the log (or read again below) set these two from the file in use.
    state_.settings.font_name = "courier new";
    state_.settings.default_unit = "Erl";
    if (seams_.load_filter_list) seams_.load_filter_list(state_, host_);
    if (!seams_.recent_logs_file.empty()) shell_.recent_logs = read_recent_logs(seams_.recent_logs_file);
}

void Shell::on_create() {
    host_.set_title(no_file_title);
    host_.start_timer(refresh_timer_id, 1000);
    host_.set_status_text(no_file_status);
    place_arrow_buttons(0, true);
    if (shell_.command_items.size() > 1) {
        const std::string& path = shell_.command_items[1];
        open_log(state_, host_, path, seams_.log);
        remember_open_log();
        host_.set_title(path + title_suffix);  // also when opening failed
    } else if (seams_.log.load_settings) {
        seams_.log.load_settings(state_, host_, std::string());
    }
}

void Shell::place_arrow_buttons(int client_height, bool at_creation) {
    // They sit left of the time axis, which the legend's rows beyond two raise.
    shell_.arrow_buttons_raised = at_creation ? 0 : legend_extra();
    for (const ArrowButtonPlace& place : arrow_button_places) {
        const int y = at_creation ? place.created_y : client_height - place.above_bottom - shell_.arrow_buttons_raised;
        host_.move_arrow_button(static_cast<int>(place.command), place.x, y);
    }
}

void Shell::on_size(int width, int height) {
    place_arrow_buttons(height, false);
    if (shell_.total_option) fit_total(state_, width);
}

void Shell::on_paint(Surface& surface) {
    if (!log_is_open()) return;
    if (legend_extra() != shell_.arrow_buttons_raised) place_arrow_buttons(host_.client_height(), false);
    // Room for the arrow buttons' column on the right and a margin above; the bottom edge is
    // the client area's, so the status bar covers the frame's lowest rows.
    render_chart(state_, host_, surface, window_frame(host_.client_width(), host_.client_height()),
                 window_text_unit);
    // A kept index of a grown log has drawn its first picture: now its bytes are checked.
    if (start_kept_check(state_)) host_.start_timer(kept_check_timer_id, kept_check_poll_ms);
}

void Shell::on_timer(int id) {
    if (id == hover_timer_id) on_hover_timer();
    if (id == refresh_timer_id) on_refresh_timer();
    if (id == kept_check_timer_id && end_kept_check(state_, host_, seams_.log, false))
        host_.stop_timer(kept_check_timer_id);
}

void Shell::on_hover_timer() {
    host_.stop_timer(hover_timer_id);
    host_.set_status_text(lookup_value_at(state_));
}

// The follow step: every refresh_s seconds the view jumps to the end, and the repaint reads
// the rows another program appended meanwhile.
void Shell::on_refresh_timer() {
    if (state_.settings.refresh_s <= 0) return;
    ++shell_.refresh_count;
    if (shell_.refresh_count < state_.settings.refresh_s) return;
    shell_.refresh_count = 0;
    on_key_down(Key::end, KeyModifiers{});
}

void Shell::check_kept_bytes_now() { end_kept_check(state_, host_, seams_.log, true); }

void Shell::on_destroy() {
    if (shell_.window_destroyed) return;
    shell_.window_destroyed = true;
    host_.stop_timer(refresh_timer_id);
    host_.stop_timer(kept_check_timer_id);
    close_log(state_, host_, seams_.log);
    if (seams_.save_filter_list) seams_.save_filter_list(state_, host_);
    host_.post_quit(0);
}

int Shell::after_loop(int quit_code) {
    if (seams_.purge_temp_files) seams_.purge_temp_files(state_, host_);
    return quit_code;
}

}  // namespace kurvilo
