// The key and character maps of the main window, with their Shift and Ctrl rules.
#include "shell/keyboard.h"

#include "shell/shell.h"
#include "support/fake_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kurvilo {
namespace {

// Sends keys and characters to a Shell on a fake host and checks what they do to the shared view
// state. Each test starts from the fixture's log of 0 to 10,000,000 s with the window at its
// middle, calls on_key_down or on_char, and reads state.view back. The table tests send all their
// cases to one Shell, so they set the fields they compare again before each key, while the history
// of earlier views carries over from case to case.
class Keys : public ::testing::Test {
protected:
    Keys() : shell(state, host, ShellSeams{}) {
        state.log.first_instant = 0;
        state.log.last_instant = 10'000'000;
        state.view.window_start = 5'000'000;
        state.view.seconds_per_pixel = 100;
        state.settings.small_step_s = 3600;
        state.settings.big_step_s = 86400;
    }
    AppState state;
    test::FakeHost host;
    Shell shell;
};

// The fixture sets no value range, so the 6 expected for up and down, a tenth of the range, rests
// on AppState's default of 60.
TEST_F(Keys, ArrowKeysStepShiftAndGoBack) {
    struct Case {
        const char* name;
        Key key;
        KeyModifiers modifiers;
        Instant expected_start;
        float expected_offset;
    };
    // The plot shows 690 * 100 s: a tenth of it, 6900 s, is more than the small step of 3600.
    const std::vector<Case> cases = {
        {"left", Key::left, {}, 5'000'000 - 6900, 0},
        {"ctrl left", Key::left, {false, true}, 5'000'000 - 86400, 0},
        {"right", Key::right, {}, 5'000'000 + 6900, 0},
        {"shift right steps like right", Key::right, {true, false}, 5'000'000 + 6900, 0},
        {"ctrl shift right", Key::right, {true, true}, 5'000'000 + 86400, 0},
        {"up", Key::up, {}, 5'000'000, 6},
        {"down", Key::down, {}, 5'000'000, -6},
        {"home", Key::home, {}, 0, 0},
        // W 800: the last row on the plot's last pixel column, 690 * 100 - 1 seconds in.
        {"end", Key::end, {}, 10'000'000 - 68'999, 0},
    };
    for (const Case& c : cases) {
        // Start and offset go back before each key, so every expected value counts from 5,000,000
        // and 0 and not from the case before.
        state.view.window_start = 5'000'000;
        state.view.value_offset = 0;
        shell.on_key_down(c.key, c.modifiers);
        EXPECT_EQ(state.view.window_start, c.expected_start) << c.name;
        EXPECT_EQ(state.view.value_offset, c.expected_offset) << c.name;
    }
    // The history is not reset in the loop: nine keys were sent, and the count of 7 leaves out two
    // of them.
    EXPECT_EQ(state.view.history_count, 7);  // Home and End are not recorded
}

// The step is the larger of the configured step and a tenth of the plot's 690 pixels: at 50 s a
// pixel 3450 loses to 3600, at 2000 s a pixel 138,000 beats even the big step. The millisecond
// rows are the exception, where the tenth wins although both configured steps are far larger.
TEST_F(Keys, ArrowStepsAreAtLeastATenthOfTheView) {
    struct Case {
        double seconds_per_pixel;
        bool ctrl;
        Instant step;
    };
    for (const Case& c : std::vector<Case>{{50, false, 3600},       // a tenth is 3450: the small step
                                           {100, true, 86400},      // 6900: the big step
                                           {2000, true, 138000},    // a tenth of 1380000 s
                                           {1.46e6, false, 100740000},  // 32 years on the plot
                                           // A millisecond view (0.69 s) steps 69 ms, not an hour.
                                           {0.001, false, Instant::from_microseconds(69000)},
                                           {0.001, true, Instant::from_microseconds(69000)}}) {
        state.view.seconds_per_pixel = c.seconds_per_pixel;
        // At 1.46e6 s a pixel the new start, 1,100,740,000, lies inside this log but the plot's
        // right edge passes its end; the full step is still expected.
        state.log.last_instant = 2'000'000'000;
        state.view.window_start = 1'000'000'000;
        shell.on_key_down(Key::right, {false, c.ctrl});
        EXPECT_EQ(state.view.window_start, 1'000'000'000 + c.step) << c.seconds_per_pixel;
    }
}

// Two steps lead from 5,000,000 over 5,006,900 to 5,093,300, and each Shift+Left takes back one.
// Ctrl held as well makes no difference: a big step left would give 4,920,500 instead of
// 5,000,000.
TEST_F(Keys, ShiftLeftGoesBackInsteadOfStepping) {
    shell.on_key_down(Key::right, {});
    shell.on_key_down(Key::right, {false, true});
    shell.on_key_down(Key::left, {true, false});
    EXPECT_EQ(state.view.window_start, 5'000'000 + 6900);
    shell.on_key_down(Key::left, {true, true});
    EXPECT_EQ(state.view.window_start, 5'000'000);
    // Going back uses up the recorded views and records none itself, otherwise the count would not
    // return to 0.
    EXPECT_EQ(state.view.history_count, 0);
}

TEST_F(Keys, F1ShowsTheKeyHelp) {
    shell.on_key_down(Key::f1, {});
    // Asserted rather than expected, because the lines below index the first box.
    ASSERT_EQ(host.message_boxes.size(), 1u);
    EXPECT_EQ(host.message_boxes[0].title, "Tastenbelegung");
    EXPECT_EQ(host.message_boxes[0].text,
              "Pfeil links oder rechts: Verschieben horizontal um einen kleinen Schritt\n"
              "<Strg>- Pfeil links oder rechts: um einen großen Schritt\n"
              "Pfeil hoch oder runter: Verschieben vertikal um ein Zehntel\n"
              "+: horizontal Vergrößern, -: horizontal Verkleinern\n"
              "h: vertikal Vergrößern (höher), n: vertikal Verkleinern (niedriger)\n"
              "<Umschalt>- Pfeil links: zurück zur vorherigen Ansicht\n"
              "w: Werte an die Ansicht anpassen\n"
              "<Strg>- Mausrad: vertikal Zoomen um den Mauszeiger\n"
              "<Umschalt>- Ziehen: auf das Rechteck Zoomen (Werte und Zeit)");
}

TEST_F(Keys, CharactersZoomAroundTheMiddleAndAreCaseSensitive) {
    struct Case {
        char32_t character;
        double expected_spp;
        float expected_range;
    };
    // The divisors are float literals because the doubles are compared exactly, and 1.1f widened
    // to double is not 1.1. The range goes from 60 to 30 with h but to 100, not 120, with n, so
    // the two are no mirror images as + and - are. The last five characters must change nothing.
    const std::vector<Case> cases = {
        {U'+', 50, 60},  {U'-', 200, 60}, {U'b', 100.0 / 1.1f, 60}, {U's', 100.0 / 0.9f, 60},
        {U'h', 100, 30}, {U'n', 100, 100}, {U'H', 100, 60},       {U'B', 100, 60},
        {U'S', 100, 60}, {U'=', 100, 60},  {U'ö', 100, 60},
    };
    host.width = 800;
    for (const Case& c : cases) {
        state.view.seconds_per_pixel = 100;
        state.view.value_range = 60;
        state.view.window_start = 5'000'000;
        shell.on_char(c.character);
        EXPECT_EQ(state.view.seconds_per_pixel, c.expected_spp) << static_cast<int>(c.character);
        EXPECT_EQ(state.view.value_range, c.expected_range) << static_cast<int>(c.character);
    }
    // The plot's middle instant (345 of its 690 pixels in) stays where it was after "+".
    state.view.seconds_per_pixel = 100;
    state.view.window_start = 5'000'000;
    shell.on_char(U'+');
    // With the middle kept at 5,034,500 and 50 s a pixel, the window has to start at 5,017,250.
    EXPECT_EQ(state.view.window_start + 345 * 50, 5'000'000 + 345 * 100);
    // The anchor is counted from the window's left edge, not the plot's: 100 + 345.
    EXPECT_EQ(shell.shell_state().zoom_anchor_x, 445);
}

}  // namespace
}  // namespace kurvilo
