// The settings dialog without its window: the twelve texts it shows when it opens and how
// "OK" stores them back into the settings and the view scales.
#pragma once

#include "logdata/records.h"
#include "platform/host.h"

#include <string>

namespace kurvilo {

// One text per edit field, in the order "OK" stores them.
struct SettingsForm {
    std::string little_step;     // IDC_LITTLESTEP, small_step_s, "%d"
    std::string big_step;        // IDC_BIGSTEP, big_step_s, "%d"
    std::string hzoom;           // IDC_HZOOM, seconds_per_pixel, "%lf"
    std::string vzoom;           // IDC_VZOOM, value_range, "%f"
    std::string offset;          // IDC_OFFSET, value_offset, "%f"
    std::string font;            // IDC_FONT, font_name
    std::string default_unit;    // IDC_DEFUNIT, default_unit
    std::string mouse_x_scroll;  // IDC_MOUSEXSCROLL, button_scroll_x_percent, "%d"
    std::string mouse_y_scroll;  // IDC_MOUSEYSCROLL, button_scroll_y_percent, "%d"
    std::string separator;       // IDC_SEPARATOR, separator as a decimal code, "%d"
    std::string refresh_time;    // IDC_REFRESHTIME, refresh_s, "%d"
    std::string temp_age;        // IDC_TEMPAGE, temp_expiry_s, "%d"
};

SettingsForm settings_form_from_state(const AppState& state);

// "OK": stores every field, keeps the value of a number that does not read, turns a negative
// horizontal scale into 1.0 and repaints the chart.
void store_settings_form(const SettingsForm& form, AppState& state, Host& host);

}  // namespace kurvilo
