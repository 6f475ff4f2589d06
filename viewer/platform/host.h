// What the viewer's logic needs from the window system. The Qt main window implements it;
// tests use a recording fake. All texts are UTF-8.
#pragma once

#include <string>

namespace kurvilo {

class Host {
public:
    virtual ~Host() = default;

    // A modal box with an OK button; an empty title stands for no title.
    virtual void message_box(const std::string& text, const std::string& title) = 0;
    // Part 0 of the status bar.
    virtual void set_status_text(const std::string& text) = 0;
    virtual void set_title(const std::string& text) = 0;
    // Requests a repaint of the whole client area (with erasing).
    virtual void invalidate() = 0;
    // Width of the client area in pixels.
    virtual int client_width() const = 0;
    // Hands waiting keyboard input to the window now, while a long drawing runs; true when a
    // key-down was among it (the drawing then stops).
    virtual bool pump_keyboard() = 0;
};

}  // namespace kurvilo
