// The main window's place from a stored rectangle. The rectangle comes from the settings
// file and may hold any numbers; its width and height are worked out in 64 bits and the
// result is kept to what a window system can show: a size a window can have and a position
// that leaves the title bar on the desktop, so the window can always be reached. A window is
// never larger than the screen it opens on (a size stored at another scale factor or on a
// larger screen), and one that starts on that screen ends on it too.
#pragma once

#include "platform/host.h"

namespace kurvilo {

// The desktop: all screens together, in screen pixels (right and bottom exclusive).
struct DesktopArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
};

// X11 keeps window sizes in 16 bits; no screen is larger. A window smaller than the least
// could not be seen or grabbed.
inline constexpr int window_size_max = 32767;
inline constexpr int window_size_min = 100;
// Pixels of the window that stay on the desktop at least, across and down.
inline constexpr int window_grip = 50;

// screen: the area of the screen the window opens on that windows may use.
WindowGeometry fit_window_rect(const WindowRect& rect, const DesktopArea& desktop, const DesktopArea& screen);

}  // namespace kurvilo
