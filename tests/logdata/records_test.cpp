/*
 * Pins the defaults of a fresh state and the bounds that a scan starts from.
 */
#include "logdata/records.h"

#include <gtest/gtest.h>

namespace kurvilo {
namespace {

TEST(Records, DefaultsOfAFreshState) {
    AppState state;
    EXPECT_EQ(state.view.seconds_per_pixel, 360.0);
    EXPECT_EQ(state.view.value_range, 60.0f);
    EXPECT_EQ(state.view.highlighted_channel, -1);
    EXPECT_EQ(state.settings.separator, ';');
    EXPECT_EQ(state.settings.window_right, 800);
    EXPECT_EQ(state.settings.default_unit, "Erl");
    EXPECT_EQ(state.log.log_file, nullptr);
}

// The bounds start inverted, so the first row with an instant in between moves both.
TEST(Records, ResetBoundsBeforeAScan) {
    LogState log;
    reset_log_bounds(log);
    EXPECT_EQ(log.first_instant, 2147483647);
    EXPECT_EQ(log.last_instant, 0);
}

}  // namespace
}  // namespace kurvilo
