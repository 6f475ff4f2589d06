// Filling and storing the settings dialog. Every number field reads at most 189 characters;
// the font face and the default unit are cut to the 31 characters their fields can hold.
#include "dialogs/settings_form.h"

#include "platform/number_text.h"
#include "platform/text_encoding.h"

#include <string_view>

namespace kurvilo {
namespace {

constexpr std::size_t field_chars = 189;
// A font face name and a channel unit hold 31 characters; the default unit becomes a unit.
constexpr std::size_t short_text_chars = 31;

void store_int(std::string_view text, std::int32_t& target) {
    if (const auto value = scan_int(cut_to_chars(text, field_chars))) target = *value;
}

void store_double(std::string_view text, double& target) {
    if (const auto value = scan_double(cut_to_chars(text, field_chars))) target = *value;
}

}  // namespace

SettingsForm settings_form_from_state(const AppState& state) {
    const Settings& s = state.settings;
    const ViewState& v = state.view;
    SettingsForm form;
    form.little_step = int_text(s.small_step_s);
    form.big_step = int_text(s.big_step_s);
    form.hzoom = fixed6_text(v.seconds_per_pixel);
    form.vzoom = fixed6_text(v.value_range);
    form.offset = fixed6_text(v.value_offset);
    form.font = s.font_name;
    form.default_unit = s.default_unit;
    form.mouse_x_scroll = int_text(s.button_scroll_x_percent);
    form.mouse_y_scroll = int_text(s.button_scroll_y_percent);
    form.separator = int_text(s.separator);
    form.refresh_time = int_text(s.refresh_s);
    form.temp_age = int_text(s.temp_expiry_s);
    return form;
}

void store_settings_form(const SettingsForm& form, AppState& state, Host& host) {
    Settings& s = state.settings;
    ViewState& v = state.view;
    store_int(form.little_step, s.small_step_s);
    store_int(form.big_step, s.big_step_s);
    store_double(form.hzoom, v.seconds_per_pixel);
    store_double(form.vzoom, v.value_range);
    store_double(form.offset, v.value_offset);
    s.font_name = cut_to_chars(form.font, short_text_chars);
    s.default_unit = cut_to_chars(form.default_unit, short_text_chars);
    store_int(form.mouse_x_scroll, s.button_scroll_x_percent);
    store_int(form.mouse_y_scroll, s.button_scroll_y_percent);
    store_int(form.separator, s.separator);
    store_int(form.refresh_time, s.refresh_s);
    store_int(form.temp_age, s.temp_expiry_s);
    if (v.seconds_per_pixel < 0) v.seconds_per_pixel = 1.0;
    host.invalidate();
}

}  // namespace kurvilo
