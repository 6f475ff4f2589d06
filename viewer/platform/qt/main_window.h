// The main window: menu bar and client area, and the Host the shell works on. It draws the
// chart into an image outside the paint event, with the keyboard pumped while curves are
// drawn, and the client area only shows that image.
#pragma once

#include "platform/host.h"
#include "platform/qt/drawing_input_gate.h"
#include "shell/shell.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kurvilo {

class ChartWidget;
class ConverterProgress;
class OpeningProgress;

class MainWindow : public QMainWindow, public Host {
    Q_OBJECT

public:
    MainWindow(AppState& state, ShellSeams seams);
    ~MainWindow() override;

    Shell& shell() { return shell_; }
    ChartWidget& client() { return *client_; }
    // Window creation: the window takes the settings' rectangle and is shown, then the
    // shell's creation handler runs (refresh timer, status text, buttons, the command line's
    // log).
    void create();
    // Draws a pending repaint now instead of from the event loop (tests, screenshots).
    void render_pending();

    void message_box(const std::string& text, const std::string& title) override;
    void show_converter_output(const std::string& output, const std::string& title) override;
    void set_status_text(const std::string& text) override;
    void set_title(const std::string& text) override;
    void invalidate() override;
    int client_width() const override;
    int client_height() const override;
    ScreenPoint client_origin() const override;
    bool pump_keyboard() override;
    bool shift_held() const override;
    void move_window(const WindowRect& rect) override;
    std::optional<WindowRect> window_rect() const override;
    bool show_filter_dialog(FilterDialog& dialog) override;
    bool show_channel_dialog(int channel) override;
    bool show_settings_dialog() override;
    bool show_goto_dialog() override;
    void show_licence_dialog() override;
    void start_timer(int id, int period_ms) override;
    void stop_timer(int id) override;
    void move_arrow_button(int command, int x, int y) override;
    void invert_rect(int left, int top, int right, int bottom) override;
    int track_popup_menu(ContextMenu menu, ScreenPoint at) override;
    void post_quit(int exit_code) override;
    bool print_page(const std::string& document_name, const PagePainter& draw) override;
    void open_document(const std::string& path) override;
    std::optional<std::string> choose_file(const FileDialogRequest& request) override;
    WriteResult write_view_image(const std::string& path, ImageFormat format) override;
    bool converter_running(const std::string& raw_name, std::int64_t elapsed_ms, std::uint64_t written) override;
    void converter_ended() override;
    bool opening_progress(std::uint64_t done, std::uint64_t total, std::int64_t elapsed_ms) override;
    void opening_ended() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A file dropped onto the window is opened like one chosen with "Ö&ffnen".
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void show_before_opening();
    void render();
    void run_timer(int id);

    AppState& state_;
    Shell shell_;
    DrawingInputGate gate_;
    ChartWidget* client_;
    bool created_ = false;
    bool render_queued_ = false;
    QElapsedTimer since_progress_shown_;
    std::map<int, int> qt_timers_;  // shell timer id -> Qt timer id
    std::set<int> ticks_while_drawing_;
    std::unique_ptr<ConverterProgress> converter_progress_;  // while a converter runs long
    std::unique_ptr<OpeningProgress> opening_progress_;      // while a first scan runs long
};

}  // namespace kurvilo
