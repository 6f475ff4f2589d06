// A Host without a window, for programs that open and draw a log with no display (the image
// export, the benchmarks): message boxes become lines on standard error, and everything that
// needs a window does nothing or answers as a cancelled dialog would.
#pragma once

#include "platform/host.h"

namespace kurvilo {

class ConsoleHost : public Host {
public:
    // The client size the log is drawn for.
    ConsoleHost(int width, int height) : width_(width), height_(height) {}

    void message_box(const std::string& text, const std::string& title) override;
    void set_status_text(const std::string&) override {}
    void set_title(const std::string&) override {}
    void invalidate() override {}
    int client_width() const override { return width_; }
    int client_height() const override { return height_; }
    ScreenPoint client_origin() const override { return {}; }
    bool pump_keyboard() override { return false; }
    bool shift_held() const override { return false; }
    void move_window(const WindowRect&) override {}
    std::optional<WindowRect> window_rect() const override { return std::nullopt; }
    bool show_filter_dialog(FilterDialog&) override { return false; }
    bool show_channel_dialog(int) override { return false; }
    bool show_settings_dialog() override { return false; }
    bool show_goto_dialog() override { return false; }
    void show_licence_dialog() override {}
    void start_timer(int, int) override {}
    void stop_timer(int) override {}
    void move_arrow_button(int, int, int) override {}
    void invert_rect(int, int, int, int) override {}
    int track_popup_menu(ContextMenu, ScreenPoint) override { return 0; }
    void post_quit(int) override {}
    bool print_page(const std::string&, const PagePainter&) override { return false; }
    void open_document(const std::string&) override {}
    std::optional<std::string> choose_file(const FileDialogRequest&) override { return std::nullopt; }
    WriteResult write_view_image(const std::string&, ImageFormat) override { return {}; }

private:
    int width_;
    int height_;
};

}  // namespace kurvilo
