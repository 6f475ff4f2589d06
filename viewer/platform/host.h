// What the viewer's logic needs from the window system. The Qt main window implements it;
// tests use a recording fake. All texts are UTF-8.
#pragma once

#include "platform/converter_output.h"
#include "platform/file_request.h"
#include "platform/image_format.h"
#include "platform/safe_writer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kurvilo {

class FilterDialog;  // filters/filter_dialog.h
class Surface;       // platform/surface.h

// A window rectangle in screen pixels.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const WindowRect&) const = default;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// The printable area of a printer page, as the printer reports it.
struct PrinterPage {
    int width_px = 0;   // pixels across (the horizontal resolution)
    int width_mm = 0;   // millimetres across
    int height_px = 0;  // pixels down (the vertical resolution)
};

// Draws one printer page on its surface.
using PagePainter = std::function<void(Surface&, const PrinterPage&)>;

// The two context menus: the view commands over the plot, the channel commands over the legend.
enum class ContextMenu { view, channels };

class Host {
public:
    virtual ~Host() = default;

    // A modal box with an OK button; an empty title stands for no title.
    virtual void message_box(const std::string& text, const std::string& title) = 0;
    // The one place that shows what a converter printed: a box with the first and last lines
    // of output (converter_output_excerpt), which fits the screen however much it printed.
    virtual void show_converter_output(const std::string& output, const std::string& title) {
        message_box(converter_output_excerpt(output), title);
    }
    // Part 0 of the status bar.
    virtual void set_status_text(const std::string& text) = 0;
    virtual void set_title(const std::string& text) = 0;
    // Requests a repaint of the whole client area (with erasing).
    virtual void invalidate() = 0;
    // Width of the client area in pixels.
    virtual int client_width() const = 0;
    // Height of the client area in pixels: below the menu bar, the status bar included.
    virtual int client_height() const = 0;
    // Screen position of the client area's top left corner.
    virtual ScreenPoint client_origin() const = 0;
    // Hands waiting keyboard input to the window now, while a long drawing runs; true when a
    // key-down was among it (the drawing then stops).
    virtual bool pump_keyboard() = 0;

    // Whether the Shift key is held down at this moment.
    virtual bool shift_held() const = 0;
    // Gives the main window this restored (not minimised, not maximised) rectangle, frame
    // included, and repaints it; does nothing while the main window does not exist yet.
    virtual void move_window(const WindowRect& rect) = 0;
    // The main window's restored rectangle, frame included, as move_window takes it; none
    // while the main window does not exist.
    virtual std::optional<WindowRect> window_rect() const = 0;

    // Shows the modal "Importfilter" dialog, owned by the main window, bound to the dialog's
    // logic; true when it was closed with "OK" (the caller then stores it).
    virtual bool show_filter_dialog(FilterDialog& dialog) = 0;

    // The viewer's own modal dialogs, owned by the main window; each true when closed with
    // "OK". "Graph Eigenschaften" for a channel of the open log (the caller repaints after it).
    virtual bool show_channel_dialog(int channel) = 0;
    // "Einstellungen" and "Gehe zu Datum" repaint the chart themselves after "OK".
    virtual bool show_settings_dialog() = 0;
    virtual bool show_goto_dialog() = 0;
    // "Lizenzinformationen".
    virtual void show_licence_dialog() = 0;

    // Starts (or restarts) the periodic window timer id; each expiry reaches the shell's
    // timer handler until stop_timer.
    virtual void start_timer(int id, int period_ms) = 0;
    virtual void stop_timer(int id) = 0;

    // Places the arrow button that sends command at client position (x, y).
    virtual void move_arrow_button(int command, int x, int y) = 0;
    // Inverts the pixels from left to right and top to bottom (right and bottom exclusive) on
    // the window, until the next repaint.
    virtual void invert_rect(int left, int top, int right, int bottom) = 0;
    // Shows a context menu with its top left at a screen position; returns the chosen command
    // number, or 0 when the menu was dismissed.
    virtual int track_popup_menu(ContextMenu menu, ScreenPoint at) = 0;
    // Ends the message loop; the program exits with exit_code.
    virtual void post_quit(int exit_code) = 0;

    // Shows the print dialog owned by the main window; when the user prints, one landscape page
    // of a document of this name is drawn by draw. False, with nothing printed, when cancelled.
    virtual bool print_page(const std::string& document_name, const PagePainter& draw) = 0;
    // Hands a file to the desktop's program for its type; when no program takes it, a message
    // box names the file.
    virtual void open_document(const std::string& path) = 0;
    // Shows a modal file dialog owned by the main window; the chosen path, or none when the
    // dialog was cancelled.
    virtual std::optional<std::string> choose_file(const FileDialogRequest& request) = 0;
    // Draws the chart as the window shows it now (its client size, view and channels, with the
    // window's background) into an image file through the safe writer.
    virtual WriteResult write_view_image(const std::string& path, ImageFormat format) = 0;

    // Asked again and again while a converter runs, with the milliseconds since it started and
    // the bytes its log holds so far. A window shows after about a second a small modal window
    // "Konverter läuft …" with raw_name, the time elapsed, the bytes written and "Abbrechen",
    // and keeps it (and itself) painted; false once "Abbrechen" was pressed. Without a window
    // the converter is simply waited for.
    virtual bool converter_running(const std::string& raw_name, std::int64_t elapsed_ms, std::uint64_t written) {
        (void)raw_name;
        (void)elapsed_ms;
        (void)written;
        return true;
    }
    // The converter has ended or was stopped: that window closes.
    virtual void converter_ended() {}

    // Asked again and again while the first scan of a log being opened runs, with the bytes
    // read of the file's size and the milliseconds since it began. A window shows after about
    // half a second a progress bar in the status bar with the share and the time left and
    // "Abbrechen", keeps itself painted, and holds all other input; false once Escape or
    // "Abbrechen" was pressed. Without a window the scan is simply waited for.
    virtual bool opening_progress(std::uint64_t done, std::uint64_t total, std::int64_t elapsed_ms) {
        (void)done;
        (void)total;
        (void)elapsed_ms;
        return true;
    }
    // The scan has ended or was stopped: the progress bar goes.
    virtual void opening_ended() {}
};

}  // namespace kurvilo
