// State that the window procedure keeps between messages, beside the shared records: the
// command line, the follow counter and the pointer's drag, anchor and hover state.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kurvilo {

// Ids of the main window's timers: the third runs while a kept index's bytes are checked.
inline constexpr int hover_timer_id = 1;
inline constexpr int refresh_timer_id = 2;
inline constexpr int kept_check_timer_id = 3;

struct ShellState {
    // Item 0 is the viewer's own executable, items 1 and up the words of the command line.
    std::vector<std::string> command_items;
    // "/TOTAL" occurs in the full command line: every size change fits the whole recording.
    bool total_option = false;
    int refresh_count = 0;       // seconds since the last follow step
    bool window_destroyed = false;
    std::vector<std::string> recent_logs;  // most recent first, at most eight

    int zoom_anchor_x = 0;       // client x of horizontal zooms and the context-menu commands
    int context_y = 0;           // client y of the last context-menu request
    int band_anchor_x = 0;       // where the current drag last was; 0 means no drag
    int band_start_x = 0;        // left and right x of the last marked band
    int band_end_x = 0;
    bool hover_timer_active = false;
    int arrow_buttons_raised = 0;  // pixels the arrow buttons stand above their places of the Parts
    // A drag with Shift held marks a rectangle from the press to the pointer instead of a band
    // of the plot's full height: the y of the press and of the rectangle's far edge as drawn.
    bool band_is_rectangle = false;
    int band_start_y = 0;
    int band_anchor_y = 0;
    std::optional<int> pointer_y;  // client y of the last pointer move over the window
};

}  // namespace kurvilo
