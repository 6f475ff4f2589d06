// A Host that records every call, for tests of the viewer's logic without a window.
#pragma once

#include "platform/host.h"
#include "support/recording_surface.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kurvilo::test {

struct MessageBoxCall {
    std::string text;
    std::string title;
};

struct InvertedRect {
    int left, top, right, bottom;
    bool operator==(const InvertedRect&) const = default;
};

struct PopupCall {
    ContextMenu menu;
    ScreenPoint at;
};

class FakeHost : public Host {
public:
    void message_box(const std::string& text, const std::string& box_title) override {
        message_boxes.push_back({text, box_title});
    }
    void set_status_text(const std::string& text) override { status_texts.push_back(text); }
    void set_title(const std::string& text) override { title = text; }
    void invalidate() override { ++invalidations; }
    int client_width() const override { return width; }
    bool pump_keyboard() override {
        ++keyboard_pumps;
        return keyboard_pumps == key_down_at_pump;
    }
    bool shift_held() const override { return shift; }
    // Like the real window: a move only takes effect once the window exists.
    void move_window(const WindowRect& rect) override {
        moves.push_back(rect);
        if (window) window = rect;
    }
    std::optional<WindowRect> window_rect() const override { return window; }
    // The user's actions in the filter dialog come from the script; without one it is cancelled.
    bool show_filter_dialog(FilterDialog& dialog) override {
        ++filter_dialogs;
        return filter_dialog_script ? filter_dialog_script(dialog) : false;
    }
    // The viewer's dialogs are closed with the close box unless a script answers them.
    bool show_channel_dialog(int channel) override {
        channel_dialogs.push_back(channel);
        return false;
    }
    bool show_settings_dialog() override {
        ++settings_dialogs;
        return false;
    }
    bool show_goto_dialog() override {
        ++goto_dialogs;
        return goto_dialog_script ? goto_dialog_script() : false;
    }
    void show_licence_dialog() override { ++licence_dialogs; }
    int client_height() const override { return height; }
    ScreenPoint client_origin() const override { return origin; }
    void start_timer(int id, int period_ms) override { timers[id] = period_ms; }
    void stop_timer(int id) override { timers.erase(id); }
    void move_arrow_button(int command, int x, int y) override { arrow_buttons[command] = {x, y}; }
    void invert_rect(int left, int top, int right, int bottom) override {
        inverted.push_back({left, top, right, bottom});
    }
    int track_popup_menu(ContextMenu menu, ScreenPoint at) override {
        popups.push_back({menu, at});
        return popup_choice;
    }
    void post_quit(int exit_code) override { quit_code = exit_code; }
    // The print dialog answers with printer_page; without one it is cancelled. The page is
    // recorded in printed.
    bool print_page(const std::string& document_name, const PagePainter& draw) override {
        ++print_dialogs;
        if (!printer_page) return false;
        printed_document = document_name;
        printed = std::make_unique<RecordingSurface>(printer_page->width_px, printer_page->height_px);
        draw(*printed, *printer_page);
        return true;
    }
    void open_document(const std::string& path) override { opened_documents.push_back(path); }
    // Each file dialog takes the next answer of file_choices (none: cancelled); without one
    // left it is cancelled.
    std::optional<std::string> choose_file(const FileDialogRequest& request) override {
        file_dialogs.push_back(request);
        if (file_choices.empty()) return std::nullopt;
        std::optional<std::string> choice = file_choices.front();
        file_choices.erase(file_choices.begin());
        return choice;
    }

    // Records the export; it has the outcome view_image_outcome.
    WriteResult write_view_image(const std::string& path, ImageFormat format) override {
        view_images.push_back({path, format});
        return {view_image_outcome};
    }
    // The converter is stopped once it has run cancel_converter_after_ms (none: never).
    bool converter_running(const std::string& raw_name, std::int64_t elapsed_ms, std::uint64_t) override {
        converter_waits.push_back({raw_name, elapsed_ms});
        return !cancel_converter_after_ms || elapsed_ms < *cancel_converter_after_ms;
    }
    void converter_ended() override { ++converter_ends; }
    // The opening's scan is stopped at the first question once cancel_opening is set.
    bool opening_progress(std::uint64_t done, std::uint64_t total, std::int64_t elapsed_ms) override {
        opening_waits.push_back({done, total, elapsed_ms});
        return !cancel_opening;
    }
    void opening_ended() override { ++opening_ends; }

    bool timer_running(int id) const { return timers.count(id) != 0; }

    std::string status() const { return status_texts.empty() ? std::string() : status_texts.back(); }

    std::vector<MessageBoxCall> message_boxes;
    std::vector<std::string> status_texts;
    std::string title;
    int invalidations = 0;
    int width = 800;
    int keyboard_pumps = 0;
    int key_down_at_pump = 0;  // the pump (counted from 1) that finds a key-down; 0: none
    bool shift = false;
    std::optional<WindowRect> window;  // none: no main window yet
    std::vector<WindowRect> moves;
    std::function<bool(FilterDialog&)> filter_dialog_script;
    int filter_dialogs = 0;
    std::vector<int> channel_dialogs;  // the channel of each opening
    int settings_dialogs = 0;
    std::function<bool()> goto_dialog_script;
    int goto_dialogs = 0;
    int licence_dialogs = 0;
    int height = 560;
    ScreenPoint origin;
    std::map<int, int> timers;                        // running timer id -> period in ms
    std::map<int, std::pair<int, int>> arrow_buttons;  // command -> client position
    std::vector<InvertedRect> inverted;
    std::vector<PopupCall> popups;
    int popup_choice = 0;                             // the command a popup menu answers
    int quit_code = -1;                               // -1 until post_quit
    std::optional<PrinterPage> printer_page;          // none: the print dialog is cancelled
    int print_dialogs = 0;
    std::string printed_document;
    std::unique_ptr<RecordingSurface> printed;        // the last printed page
    std::vector<std::string> opened_documents;
    std::vector<FileDialogRequest> file_dialogs;
    std::vector<std::optional<std::string>> file_choices;
    std::vector<std::pair<std::string, ImageFormat>> view_images;
    WriteOutcome view_image_outcome = WriteOutcome::written;
    std::vector<std::pair<std::string, std::int64_t>> converter_waits;  // raw name, elapsed ms
    std::optional<std::int64_t> cancel_converter_after_ms;
    int converter_ends = 0;
    struct OpeningWait {
        std::uint64_t done, total;
        std::int64_t elapsed_ms;
    };
    std::vector<OpeningWait> opening_waits;
    bool cancel_opening = false;
    int opening_ends = 0;
};

}  // namespace kurvilo::test
