/*
 * Tests how the four stored edges of a window become a position and a size, with the size held
 * between 100 and window_size_max and the position held so that part of the window stays on the
 * desktop.
 */
#include "platform/window_geometry.h"

#include <gtest/gtest.h>

#include <climits>

namespace kurvilo {
namespace {

// The settings file may hold any numbers for the window's rectangle.
TEST(WindowGeometry, AStoredRectangleIsFittedWithoutOverflow) {
    const DesktopArea desktop{0, 0, 1920, 1080};
    struct Case {
        const char* name;
        WindowRect rect;  // left, top, right, bottom
        WindowGeometry fitted;
    };
    // On this desktop left ends up between 50 - width and 1870, top between 0 and 1030: with width
    // 800, -5000 becomes -750 and 5000 becomes 1870.
    const Case cases[] = {
        {"the default", {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"larger than the screen stays as it is", {60, 50, 2960, 2690}, {60, 50, 2900, 2640}},
        {"the extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {50 - window_size_max, 0, window_size_max, window_size_max}},
        {"turned round", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {1870, 1030, 100, 100}},
        {"too small to grab", {10, 10, 20, 20}, {10, 10, 100, 100}},
        {"far right and below", {5000, 4000, 5800, 4600}, {1870, 1030, 800, 600}},
        {"far left and above", {-5000, -4000, -4200, -3400}, {-750, 0, 800, 600}},
        {"a little off the left edge", {-300, 10, 500, 610}, {-300, 10, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit_window_rect(c.rect, desktop), c.fitted);
    }
}

}  // namespace
}  // namespace kurvilo
