// Clamping a stored window rectangle to the desktop, without signed overflow.
#include "platform/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace kurvilo {
namespace {

int clamped(std::int64_t value, std::int64_t low, std::int64_t high) {
    return static_cast<int>(std::clamp(value, low, std::max(low, high)));
}

}  // namespace

WindowGeometry fit_window_rect(const WindowRect& rect, const DesktopArea& desktop) {
    WindowGeometry g;
    g.width = clamped(std::int64_t{rect.right} - rect.left, window_size_min, window_size_max);
    g.height = clamped(std::int64_t{rect.bottom} - rect.top, window_size_min, window_size_max);
    const std::int64_t grip_x = std::min(g.width, window_grip);
    g.x = clamped(rect.left, std::int64_t{desktop.left} - g.width + grip_x, std::int64_t{desktop.right} - grip_x);
    // The title bar is at the top: it stays inside the desktop from above and below.
    g.y = clamped(rect.top, desktop.top, std::int64_t{desktop.bottom} - window_grip);
    return g;
}

}  // namespace kurvilo
