// Key-down and character messages: the arrow keys step and shift the view, Home and End jump,
// F1 shows the key help, and the characters + - b s zoom horizontally, h n vertically, and w
// fits the values to the view.
// Characters are case-sensitive: "H" and "B" do nothing.
#include "shell/keyboard.h"

#include "shell/shell.h"
#include "shell/view_navigation.h"

namespace kurvilo {

void show_key_help(Host& host) { host.message_box(key_help_text, key_help_title); }

void Shell::on_key_down(Key key, KeyModifiers modifiers) {
    const Instant step =
        arrow_step(state_, host_, modifiers.ctrl ? state_.settings.big_step_s : state_.settings.small_step_s);
    switch (key) {
    case Key::left:
        if (modifiers.shift) {
            go_back(state_.view, host_);
        } else {
            step_back(state_, host_, step);
        }
        break;
    case Key::right: step_forward(state_, host_, step); break;  // Shift changes nothing here
    case Key::up: shift_up_a_tenth(state_, host_, shell_.pointer_y); break;
    case Key::down: shift_down_a_tenth(state_, host_, shell_.pointer_y); break;
    case Key::home: jump_to_start(state_, host_); break;
    case Key::end: jump_to_end(state_, host_, seams_.log); break;
    case Key::f1: show_key_help(host_); break;
    }
}

namespace {

enum class CharAction { zoom, vertical_in, vertical_out, fit_values };

struct CharBinding {
    char32_t character;
    CharAction action;
    float zoom_factor;  // for CharAction::zoom
};

constexpr CharBinding char_bindings[] = {
    {U'+', CharAction::zoom, 2.0f},
    {U'-', CharAction::zoom, 0.5f},
    {U'b', CharAction::zoom, 1.1f},
    {U's', CharAction::zoom, 0.9f},
    {U'h', CharAction::vertical_in, 0.0f},
    {U'n', CharAction::vertical_out, 0.0f},
    {U'w', CharAction::fit_values, 0.0f},
};

}  // namespace

void Shell::on_char(char32_t character) {
    for (const CharBinding& binding : char_bindings) {
        if (binding.character != character) continue;
        switch (binding.action) {
        case CharAction::zoom:
            shell_.zoom_anchor_x = fixed_zoom_anchor(host_);
            zoom_at_anchor(state_, host_, shell_.zoom_anchor_x, binding.zoom_factor);
            break;
        case CharAction::vertical_in: vertical_zoom_in(state_, host_, shell_.pointer_y); break;
        case CharAction::vertical_out: vertical_zoom_out(state_, host_, shell_.pointer_y); break;
        case CharAction::fit_values: fit_values_to_view(state_, host_, shell_.pointer_y); break;
        }
        return;
    }
}

}  // namespace kurvilo
