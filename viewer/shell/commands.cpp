// The command dispatch: menu items and arrow buttons send their numbers here. The view
// commands act through the view operations, the dialogs open through the host, and the file,
// channel and help commands through their own small units.
#include "shell/commands.h"

#include "filters/filter_dialog.h"
#include "shell/log_opening.h"
#include "shell/channel_commands.h"
#include "shell/export_commands.h"
#include "shell/file_commands.h"
#include "shell/help_commands.h"
#include "shell/legend_hit.h"
#include "shell/measurement_report.h"
#include "shell/printing.h"
#include "shell/shell.h"
#include "shell/view_navigation.h"

namespace kurvilo {

std::optional<Command> command_from_message(unsigned long parameter) {
    const int number = static_cast<int>(parameter & 0xFFFF);
    const bool known = number == 901 || number == 902 || (number >= 909 && number <= 936) ||
                       number == static_cast<int>(Command::export_view) ||
                       number == static_cast<int>(Command::export_data) ||
                       number == static_cast<int>(Command::fit_values) ||
                       number == static_cast<int>(Command::axes_per_unit);
    if (!known) return std::nullopt;
    return static_cast<Command>(number);
}

void Shell::on_command(unsigned long parameter) {
    if (const std::optional<std::size_t> recent = recent_log_index(parameter)) {
        open_recent_log(*recent);
    } else if (const std::optional<Command> command = command_from_message(parameter)) {
        run(*command);
    }
}

bool Shell::option_is_on(Command command) const {
    return command == Command::axes_per_unit && state_.view.axes_per_unit != 0;
}

void Shell::run(Command command) {
    switch (command) {
    case Command::quit: on_destroy(); break;
    case Command::wider:
        shell_.zoom_anchor_x = fixed_zoom_anchor(host_);
        zoom_at_anchor(state_, host_, shell_.zoom_anchor_x, 2.0f);
        break;
    case Command::narrower:
        shell_.zoom_anchor_x = fixed_zoom_anchor(host_);
        zoom_at_anchor(state_, host_, shell_.zoom_anchor_x, 0.5f);
        break;
    case Command::higher: vertical_zoom_in(state_, host_, shell_.pointer_y); break;
    case Command::lower: vertical_zoom_out(state_, host_, shell_.pointer_y); break;
    case Command::fit_values: fit_values_to_view(state_, host_, shell_.pointer_y); break;
    case Command::axes_per_unit: toggle_axes_per_unit(state_, host_); break;
    case Command::key_help: show_key_help(host_); break;
    case Command::scroll_up: scroll_button_up(state_, host_, shell_.pointer_y); break;
    case Command::scroll_down: scroll_button_down(state_, host_, shell_.pointer_y); break;
    case Command::scroll_left: scroll_button_left(state_, host_); break;
    case Command::scroll_right: scroll_button_right(state_, host_); break;
    // "&zentrieren": the instant at the context-menu point moves to the middle.
    case Command::centre: zoom_at_anchor(state_, host_, shell_.zoom_anchor_x, 1.0f); break;
    case Command::back: go_back(state_.view, host_); break;
    case Command::whole_file: show_whole_file(state_, host_, seams_.log); break;
    case Command::licence: host_.show_licence_dialog(); break;
    case Command::settings_dialog: host_.show_settings_dialog(); break;
    case Command::go_to_date:
        // Recorded also when the dialog is closed without a jump.
        record_view(state_.view);
        host_.show_goto_dialog();
        break;
    case Command::channel_properties: show_channel_properties(); break;
    case Command::exclusive: show_channel_exclusively(); break;
    case Command::all_on: show_all_channels(state_, host_); break;
    case Command::all_off: hide_all_channels(state_, host_); break;
    case Command::default_visibility: restore_default_visibility(state_, host_); break;
    case Command::open:
        open_log_from_dialog(state_, host_, seams_.log);
        remember_open_log();
        break;
    case Command::load_settings: load_settings_from_dialog(state_, host_); break;
    case Command::save_settings: save_settings_from_dialog(state_, host_); break;
    case Command::save_palette: export_palette(state_, host_); break;
    case Command::filters:
        // Written at once, so that a second window, or a crash, does not lose the change.
        if (run_filter_dialog(state_, host_) && seams_.save_filter_list) seams_.save_filter_list(state_, host_);
        break;
    case Command::manual: open_manual(host_, executable_path()); break;
    case Command::about: show_about_box(host_); break;
    case Command::print: print_chart(state_, host_); break;
    case Command::export_view: export_view_image(state_, host_); break;
    case Command::export_data: export_view_data(state_, host_); break;
    case Command::measure_values:
        write_measurement_report(state_, host_, shell_.zoom_anchor_x, executable_path());
        break;
    }
}

// The properties of the legend entry under the context-menu point; no dialog for the empty
// half-cell after an odd last channel, a repaint in either case.
void Shell::show_channel_properties() {
    if (!log_is_open()) return;
    const int index = legend_hit_at(shell_.zoom_anchor_x, shell_.context_y, legend_lower_row, false);
    if (index >= 0 && index < state_.log.channel_count) host_.show_channel_dialog(index);
    host_.invalidate();
}

// "E&xklusiv" takes the lower legend row one pixel lower than the properties command does.
void Shell::show_channel_exclusively() {
    if (!log_is_open()) return;
    show_channel_alone(state_, host_,
                       legend_hit_at(shell_.zoom_anchor_x, shell_.context_y, legend_lower_row_exclusive, false));
}

std::string Shell::executable_path() const {
    return shell_.command_items.empty() ? std::string() : shell_.command_items.front();
}

}  // namespace kurvilo
