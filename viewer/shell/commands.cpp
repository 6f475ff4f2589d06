// The command dispatch: menu items and arrow buttons send their numbers here. The view
// commands act through the view operations and the dialogs open through the host; the file
// and channel commands not built yet are accepted without effect.
#include "shell/commands.h"

#include "logdata/range_scan.h"
#include "shell/legend_hit.h"
#include "shell/measurement_report.h"
#include "shell/printing.h"
#include "shell/shell.h"
#include "shell/view_navigation.h"

namespace kurvilo {

std::optional<Command> command_from_message(unsigned long parameter) {
    const int number = static_cast<int>(parameter & 0xFFFF);
    const bool known = number == 901 || number == 902 || (number >= 909 && number <= 936);
    if (!known) return std::nullopt;
    return static_cast<Command>(number);
}

void Shell::on_command(unsigned long parameter) {
    if (const std::optional<Command> command = command_from_message(parameter)) run(*command);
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
    case Command::higher: vertical_zoom_in(state_.view, host_); break;
    case Command::lower: vertical_zoom_out(state_.view, host_); break;
    case Command::key_help: show_key_help(host_); break;
    case Command::scroll_up: scroll_button_up(state_, host_); break;
    case Command::scroll_down: scroll_button_down(state_, host_); break;
    case Command::scroll_left: scroll_button_left(state_, host_); break;
    case Command::scroll_right: scroll_button_right(state_, host_); break;
    // "&zentrieren": the instant at the context-menu point moves to the middle.
    case Command::centre: zoom_at_anchor(state_, host_, shell_.zoom_anchor_x, 1.0f); break;
    case Command::back: go_back(state_.view, host_); break;
    case Command::whole_file: scan_range(state_, host_, true, seams_.log); break;
    case Command::licence: host_.show_licence_dialog(); break;
    case Command::settings_dialog: host_.show_settings_dialog(); break;
    case Command::go_to_date:
        // Recorded also when the dialog is closed without a jump.
        record_view(state_.view);
        host_.show_goto_dialog();
        break;
    case Command::channel_properties: show_channel_properties(); break;
    case Command::print: print_chart(state_, host_); break;
    case Command::measure_values:
        write_measurement_report(state_, host_, shell_.zoom_anchor_x,
                                 shell_.command_items.empty() ? std::string() : shell_.command_items.front());
        break;
    // Dialogs, files and the channel commands come with their subsystems.
    case Command::open:
    case Command::save_palette:
    case Command::manual:
    case Command::about:
    case Command::filters:
    case Command::all_on:
    case Command::all_off:
    case Command::default_visibility:
    case Command::exclusive:
    case Command::load_settings:
    case Command::save_settings: break;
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

}  // namespace kurvilo
