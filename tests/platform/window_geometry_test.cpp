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
    const Case cases[] = {
        {"the default", {0, 0, 800, 600}, {0, 0, 800, 600}},
        {"larger than the screen is shrunk onto it", {60, 50, 2960, 2690}, {0, 0, 1920, 1080}},
        {"running over the screen's edge moves back", {1500, 900, 2300, 1500}, {1120, 480, 800, 600}},
        {"the extremes", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {50 - 1920, 0, 1920, 1080}},
        {"turned round", {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {1870, 1030, 100, 100}},
        {"too small to grab", {10, 10, 20, 20}, {10, 10, 100, 100}},
        {"far right and below", {5000, 4000, 5800, 4600}, {1870, 1030, 800, 600}},
        {"far left and above", {-5000, -4000, -4200, -3400}, {-750, 0, 800, 600}},
        {"a little off the left edge", {-300, 10, 500, 610}, {-300, 10, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fit_window_rect(c.rect, desktop, desktop), c.fitted);
    }
}

// At scale factor 2 a 1366 x 768 screen is 683 x 384 pixels to the window, and the 800 x 600 of
// the settings file must shrink; the screen beside it, where the window does not open, is no
// room for it.
TEST(WindowGeometry, TheWindowFitsTheScreenItOpensOnAtAnyScale) {
    const DesktopArea desktop{0, 0, 683 + 1920, 1080};
    const DesktopArea screen{0, 0, 683, 354};
    EXPECT_EQ(fit_window_rect({0, 0, 800, 600}, desktop, screen), (WindowGeometry{0, 0, 683, 354}));
    EXPECT_EQ(fit_window_rect({100, 30, 500, 330}, desktop, screen), (WindowGeometry{100, 30, 400, 300}));
}

}  // namespace
}  // namespace kurvilo
