// Clamping a stored window rectangle to the desktop, without signed overflow.
#include "platform/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace kurvilo {
namespace {

int clamped(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

// A window that starts on the screen but runs over its far edge moves back until it ends there.
std::int64_t pulled_onto(std::int64_t start, int size, int screen_start, int screen_end) {
    if (start < screen_start || start >= screen_end) return start;
    return std::max<std::int64_t>(screen_start, std::min<std::int64_t>(start, std::int64_t{screen_end} - size));
}

}  // namespace

WindowGeometry fit_window_rect(const WindowRect& rect, const DesktopArea& desktop, const DesktopArea& screen) {
    WindowGeometry g;
    const int most_width = std::clamp(screen.right - screen.left, window_size_min, window_size_max);
    const int most_height = std::clamp(screen.bottom - screen.top, window_size_min, window_size_max);
    g.width = clamped(std::int64_t{rect.right} - rect.left, window_size_min, most_width);
    g.height = clamped(std::int64_t{rect.bottom} - rect.top, window_size_min, most_height);
    const std::int64_t left = pulled_onto(rect.left, g.width, screen.left, screen.right);
    const std::int64_t top = pulled_onto(rect.top, g.height, screen.top, screen.bottom);
    const std::int64_t grip_x = std::min(g.width, window_grip);
    g.x = clamped(left, std::int64_t{desktop.left} - g.width + grip_x, std::int64_t{desktop.right} - grip_x);
    // The title bar is at the top: it stays inside the desktop from above and below.
    g.y = clamped(top, desktop.top, std::int64_t{desktop.bottom} - window_grip);
    return g;
}

}  // namespace kurvilo
