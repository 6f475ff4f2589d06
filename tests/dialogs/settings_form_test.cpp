/*
 * Checks the two directions between an AppState and the settings form, whose fields are all texts.
 * settings_form_from_state prints the settings and the view into a SettingsForm, and
 * store_settings_form reads those texts back into the state and asks the host to repaint. The
 * tests cover the opening texts, a full store, a round trip without edits, and single fields with
 * odd input. Each one starts from a default AppState, so the expected values also pin down the
 * defaults.
 */
#include "dialogs/settings_form.h"

#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kurvilo {
namespace {

// Only refresh_s and value_offset are set here; the other texts come from AppState's defaults.
// Whole numbers print plainly, real numbers with six decimals, and the separator as its character
// code, 59 for ';'.
TEST(SettingsForm, OpensWithEveryValueInItsFormat) {
    AppState state;
    state.settings.refresh_s = 3;
    state.view.value_offset = -12.5f;
    const SettingsForm form = settings_form_from_state(state);
    EXPECT_EQ(form.little_step, "3600");
    EXPECT_EQ(form.big_step, "86400");
    EXPECT_EQ(form.hzoom, "360.000000");
    EXPECT_EQ(form.vzoom, "60.000000");
    EXPECT_EQ(form.offset, "-12.500000");
    EXPECT_EQ(form.font, "courier new");
    EXPECT_EQ(form.default_unit, "Erl");
    EXPECT_EQ(form.mouse_x_scroll, "50");
    EXPECT_EQ(form.mouse_y_scroll, "10");
    EXPECT_EQ(form.separator, "59");
    EXPECT_EQ(form.refresh_time, "3");
    EXPECT_EQ(form.temp_age, "1000000");
}

TEST(SettingsForm, OkStoresEveryFieldAndRepaints) {
    AppState state;
    test::FakeHost host;
    // The texts are matched to the fields by position, so reordering SettingsForm's members would
    // silently shift these values. The tenth one, 44, is the code of ','.
    const SettingsForm form{"90x", "7200", "12.5", "0.25", "-3", "DejaVu Sans", "kWh", "25", "-5", "44", "3", "60"};
    store_settings_form(form, state, host);
    const Settings& s = state.settings;
    EXPECT_EQ(s.small_step_s, 90);  // reading stops at the first non-digit
    EXPECT_EQ(s.big_step_s, 7200);
    EXPECT_EQ(state.view.seconds_per_pixel, 12.5);
    EXPECT_EQ(state.view.value_range, 0.25f);
    EXPECT_EQ(state.view.value_offset, -3.0f);
    EXPECT_EQ(s.font_name, "DejaVu Sans");
    EXPECT_EQ(s.default_unit, "kWh");
    EXPECT_EQ(s.button_scroll_x_percent, 25);
    EXPECT_EQ(s.button_scroll_y_percent, -5);  // stored as typed
    EXPECT_EQ(s.separator, ',');
    EXPECT_EQ(s.refresh_s, 3);
    EXPECT_EQ(s.temp_expiry_s, 60);
    EXPECT_EQ(host.invalidations, 1);
}

TEST(SettingsForm, OkWithTheOpeningTextsChangesNothing) {
    AppState state;
    state.view.seconds_per_pixel = 1.0 / 3.0;  // more digits than "%lf" shows
    state.view.value_range = 0.1;
    test::FakeHost host;
    store_settings_form(settings_form_from_state(state), state, host);
    // A third goes into the form as "0.333333" and is read back as exactly that, while 0.1 becomes
    // "0.100000" and returns as the same number.
    EXPECT_EQ(state.view.seconds_per_pixel, 0.333333);
    EXPECT_EQ(state.view.value_range, 0.1);
    EXPECT_EQ(state.settings.font_name, "courier new");
    EXPECT_EQ(state.settings.separator, ';');
}

TEST(SettingsForm, EdgeCasesOfSingleFields) {
    // One row edits a single field of a freshly opened form; holds then looks at the state after
    // storing.
    struct Case {
        const char* name;
        std::function<void(SettingsForm&)> edit;
        std::function<bool(const AppState&)> holds;
    };
    const std::string long_unit(40, 'u');
    // Numeric texts without a number keep the old value, but an emptied font is stored. In the
    // temp_age row the 5 is character 190, so only blanks are read and 1000000 stays.
    const Case cases[] = {
        {"negative HZoom becomes 1", [](SettingsForm& f) { f.hzoom = "-5"; },
         [](const AppState& s) { return s.view.seconds_per_pixel == 1.0; }},
        {"HZoom 0 is stored as 0", [](SettingsForm& f) { f.hzoom = "0"; },
         [](const AppState& s) { return s.view.seconds_per_pixel == 0.0; }},
        {"empty VZoom keeps its value", [](SettingsForm& f) { f.vzoom = ""; },
         [](const AppState& s) { return s.view.value_range == 60.0f; }},
        {"letters keep a step", [](SettingsForm& f) { f.big_step = "viel"; },
         [](const AppState& s) { return s.settings.big_step_s == 86400; }},
        {"emptied font is stored empty", [](SettingsForm& f) { f.font = ""; },
         [](const AppState& s) { return s.settings.font_name.empty(); }},
        {"separator 0 is stored", [](SettingsForm& f) { f.separator = "0"; },
         [](const AppState& s) { return s.settings.separator == 0; }},
        {"only 189 characters are read", [](SettingsForm& f) { f.temp_age = std::string(189, ' ') + "5"; },
         [](const AppState& s) { return s.settings.temp_expiry_s == 1000000; }},
        {"unit cut to what a channel holds", [&](SettingsForm& f) { f.default_unit = long_unit; },
         [&](const AppState& s) { return s.settings.default_unit == long_unit.substr(0, 31); }},
        {"font cut to a face name", [](SettingsForm& f) { f.font = "Eine sehr lange Schriftfamilie mit Namen"; },
         [](const AppState& s) { return s.settings.font_name == "Eine sehr lange Schriftfamilie "; }},
    };
    for (const Case& c : cases) {
        // State, host and form are built anew for each case, so no edit carries over into the
        // next.
        AppState state;
        test::FakeHost host;
        SettingsForm form = settings_form_from_state(state);
        c.edit(form);
        store_settings_form(form, state, host);
        EXPECT_TRUE(c.holds(state)) << c.name;
    }
}

}  // namespace
}  // namespace kurvilo
