// The window procedure's host in Qt. Repaints are coalesced into one queued drawing, like
// the paint message that waits until all other input is handled; timer expiries during a
// drawing are kept and delivered after it, one per timer. A long drawing is shown as it
// grows, as if it were drawn on the window itself.
#include "platform/qt/main_window.h"

#include "platform/qt/chart_image.h"
#include "platform/qt/chart_widget.h"
#include "platform/qt/converter_output_box.h"
#include "platform/qt/converter_progress.h"
#include "platform/qt/dialog_views.h"
#include "platform/qt/file_dialog.h"
#include "platform/qt/filter_dialog.h"
#include "platform/qt/key_translation.h"
#include "platform/qt/menu_builder.h"
#include "platform/qt/opening_progress.h"
#include "platform/qt/painter_surface.h"
#include "platform/qt/printer.h"
#include "platform/window_geometry.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTimerEvent>
#include <QUrl>

#include <utility>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace kurvilo {

namespace {

QString qt_text(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

MainWindow::MainWindow(AppState& state, ShellSeams seams)
    : state_(state),
      shell_(state, *this, std::move(seams)),
      gate_([this](const QKeyEvent& event) { deliver_key_press(shell_, event); }),
      client_(new ChartWidget(shell_, this)) {
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QStringLiteral("keine Datei - Kurvilo"));
    // Title bars and task lists take the small sizes, which have drawings of their own.
    QIcon icon(QStringLiteral(":/kurvilo.png"));
    icon.addFile(QStringLiteral(":/kurvilo-16.png"));
    icon.addFile(QStringLiteral(":/kurvilo-24.png"));
    setWindowIcon(icon);
    setAcceptDrops(true);
    fill_menu_bar(*menuBar(), [this] { return shell_.recent_logs(); },
                  [this](Command command) { return shell_.option_is_on(command); });
    connect(menuBar(), &QMenuBar::triggered, this,
            [this](QAction* action) { shell_.on_command(static_cast<unsigned long>(command_of(action))); });
    setCentralWidget(client_);
    connect(client_, &ChartWidget::resized, this, &MainWindow::invalidate);
}

MainWindow::~MainWindow() = default;

void MainWindow::create() {
    const Settings& settings = state_.settings;
    created_ = true;
    move_window({settings.window_left, settings.window_top, settings.window_right, settings.window_bottom});
    layout()->activate();  // the client area has its size before the window is shown
    client_->setFocus();
    show_before_opening();
    shell_.on_create();
    // Showing sent the size change before the creation handler placed the buttons and opened
    // the log; it comes once more for them (the buttons and the "/TOTAL" fit).
    shell_.on_size(client_->width(), client_->height());
}

// The window appears before the command line's log is read, so that a long range scan runs
// in a visible window under its status text rather than behind no window at all.
void MainWindow::show_before_opening() {
    show();
    constexpr qint64 longest_wait_ms = 500;
    QElapsedTimer waited;
    waited.start();
    while (!windowHandle()->isExposed() && waited.elapsed() < longest_wait_ms)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::message_box(const std::string& text, const std::string& title) {
    QMessageBox box(isVisible() ? this : nullptr);
    box.setWindowTitle(qt_text(title));
    box.setTextFormat(Qt::PlainText);
    box.setText(qt_text(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void MainWindow::show_converter_output(const std::string& output, const std::string& title) {
    exec_converter_output_box(isVisible() ? this : nullptr, qt_text(title), qt_text(converter_output_excerpt(output)));
}

void MainWindow::set_status_text(const std::string& text) { client_->set_status_text(qt_text(text)); }

void MainWindow::set_title(const std::string& text) {
    // Qt reads "[*]" as the modified-marker placeholder; doubled it stands for itself.
    setWindowTitle(qt_text(text).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void MainWindow::invalidate() {
    if (render_queued_) return;
    render_queued_ = true;
    if (!gate_.active()) QMetaObject::invokeMethod(this, &MainWindow::render, Qt::QueuedConnection);
}

void MainWindow::render_pending() { render(); }

void MainWindow::render() {
    if (gate_.active() || !render_queued_) return;
    render_queued_ = false;
    const qreal ratio = client_->devicePixelRatioF();
    QImage image(client_->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(client_->palette().color(QPalette::Base));
    {
        QPainter painter(&image);
        PainterSurface surface(painter, client_->width(), client_->height());
        client_->show_drawing(&image);
        since_progress_shown_.start();
        gate_.begin(windowHandle());
        shell_.on_paint(surface);
        gate_.end();
    }
    client_->show_drawing(nullptr);
    client_->show_image(image);
    // Opened only now: the drawing's workers read the log that the open closes.
    const QString dropped = gate_.take_dropped_file();
    if (!dropped.isEmpty()) shell_.open_file(dropped.toStdString());
    const std::set<int> ticks = std::exchange(ticks_while_drawing_, {});
    for (const int id : ticks) {
        if (qt_timers_.count(id) != 0) shell_.on_timer(id);
    }
    if (render_queued_) QMetaObject::invokeMethod(this, &MainWindow::render, Qt::QueuedConnection);
}

int MainWindow::client_width() const { return client_->width(); }

int MainWindow::client_height() const { return client_->height(); }

ScreenPoint MainWindow::client_origin() const {
    const QPoint origin = client_->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

bool MainWindow::pump_keyboard() {
    if (!gate_.active()) return false;
    constexpr qint64 progress_period_ms = 100;
    if (since_progress_shown_.elapsed() >= progress_period_ms) {
        client_->update();
        since_progress_shown_.restart();
    }
    return gate_.pump();
}

bool MainWindow::shift_held() const {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// The rectangle's top left is the frame's (Qt's window position); its size is the window's
// without the frame, which the X11 window manager adds only after the window is shown. Both
// directions use the same rule, so a saved rectangle gives back the same window.
void MainWindow::move_window(const WindowRect& rect) {
    if (!created_) return;
    if (isMaximized() || isMinimized() || isFullScreen()) showNormal();
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const QScreen* on = QGuiApplication::screenAt(QPoint(rect.left, rect.top));
    const QRect screen = (on ? on : QGuiApplication::primaryScreen())->availableGeometry();
    const auto area = [](const QRect& r) { return DesktopArea{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; };
    const WindowGeometry g = fit_window_rect(rect, area(desktop), area(screen));
    move(g.x, g.y);
    resize(g.width, g.height);
    invalidate();
}

std::optional<WindowRect> MainWindow::window_rect() const {
    if (!created_) return std::nullopt;
    const QRect restored = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    const QPoint frame_offset = geometry().topLeft() - pos();
    const QPoint corner = restored.topLeft() - frame_offset;
    return WindowRect{corner.x(), corner.y(), corner.x() + restored.width(), corner.y() + restored.height()};
}

bool MainWindow::show_filter_dialog(FilterDialog& dialog) { return exec_filter_dialog(this, dialog); }
bool MainWindow::show_channel_dialog(int channel) { return exec_channel_dialog(this, state_, channel) == 1; }
bool MainWindow::show_settings_dialog() { return exec_settings_dialog(this, state_, *this) == 1; }
bool MainWindow::show_goto_dialog() { return exec_goto_dialog(this, state_, *this) == 1; }
void MainWindow::show_licence_dialog() { exec_licence_dialog(this); }

void MainWindow::start_timer(int id, int period_ms) {
    stop_timer(id);
    qt_timers_[id] = startTimer(period_ms);
}

void MainWindow::stop_timer(int id) {
    const auto found = qt_timers_.find(id);
    if (found == qt_timers_.end()) return;
    killTimer(found->second);
    qt_timers_.erase(found);
}

void MainWindow::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qt_id] : qt_timers_) {
        if (qt_id != event->timerId()) continue;
        run_timer(id);
        return;
    }
    QMainWindow::timerEvent(event);
}

void MainWindow::run_timer(int id) {
    if (gate_.active()) {
        ticks_while_drawing_.insert(id);
    } else {
        shell_.on_timer(id);
    }
}

void MainWindow::move_arrow_button(int command, int x, int y) { client_->move_arrow_button(command, x, y); }

void MainWindow::invert_rect(int left, int top, int right, int bottom) {
    client_->invert_rect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
}

int MainWindow::track_popup_menu(ContextMenu which, ScreenPoint at) {
    QMenu menu(this);
    fill_menu(menu, which == ContextMenu::view ? view_context_menu : channel_context_menu);
    QPoint point(at.x, at.y);
    // The menu key's position lies off every screen; the menu then opens at the pointer.
    if (QGuiApplication::screenAt(point) == nullptr) point = QCursor::pos();
    return command_of(menu.exec(point));
}

void MainWindow::post_quit(int exit_code) { QCoreApplication::exit(exit_code); }

bool MainWindow::print_page(const std::string& document_name, const PagePainter& draw) {
    return print_one_page(this, document_name, draw);
}

void MainWindow::open_document(const std::string& path) {
    const std::string no_program = "Kein Programm zum Öffnen dieser Datei gefunden:\n" + path;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // xdg-open ends with an error when no program takes the file's type; Qt would start it and
    // not look. It may also run as long as the program it started, so it is waited for here,
    // without blocking the window.
    auto* opener = new QProcess(this);
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(opener, &QProcess::finished, this, [this, opener, no_program](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || code != 0) message_box(no_program, "Fehler");
    });
    connect(opener, &QProcess::errorOccurred, this, [this, opener, no_program](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        opener->deleteLater();
        message_box(no_program, "Fehler");
    });
    opener->start(QStringLiteral("xdg-open"), {QUrl::fromLocalFile(qt_text(path)).toString(QUrl::FullyEncoded)});
#elif defined(_WIN32)
    // The shell's program for the file's type; a result of 32 or less is the shell's failure.
    const std::wstring file = qt_text(path).toStdWString();
    const auto window = reinterpret_cast<HWND>(winId());
    if (reinterpret_cast<INT_PTR>(::ShellExecuteW(window, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) <= 32)
        message_box(no_program, "Fehler");
#else
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(qt_text(path)))) message_box(no_program, "Fehler");
#endif
}

std::optional<std::string> MainWindow::choose_file(const FileDialogRequest& request) {
    return exec_file_dialog(this, request);
}

// The same drawing as a repaint of the window, on the window's background, at its client size.
WriteResult MainWindow::write_view_image(const std::string& path, ImageFormat format) {
    return write_chart_image(path, format, client_->width(), client_->height(), client_->palette().color(QPalette::Base),
                             [this](Surface& surface) { shell_.on_paint(surface); });
}

// A converter that ends within a second blocks the window as it always did; after that the
// progress window shows, and the events it and the main window need are handled here.
bool MainWindow::converter_running(const std::string& raw_name, std::int64_t elapsed_ms, std::uint64_t written) {
    constexpr std::int64_t quiet_ms = 1000;
    if (elapsed_ms < quiet_ms) return true;
    if (!converter_progress_) {
        converter_progress_ = std::make_unique<ConverterProgress>(isVisible() ? this : nullptr, qt_text(raw_name));
        converter_progress_->show();
    }
    converter_progress_->show_elapsed(elapsed_ms, written);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !converter_progress_->cancelled();
}

void MainWindow::converter_ended() { converter_progress_.reset(); }

// An opening that ends within half a second blocks the window as it always did; after that the
// progress shows in the status bar.
bool MainWindow::opening_progress(std::uint64_t done, std::uint64_t total, std::int64_t elapsed_ms) {
    constexpr std::int64_t quiet_ms = 500;
    if (elapsed_ms < quiet_ms || !created_) return true;
    if (!opening_progress_) opening_progress_ = std::make_unique<OpeningProgress>(client_->status_bar());
    return opening_progress_->show_progress(done, total, elapsed_ms);
}

void MainWindow::opening_ended() { opening_progress_.reset(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    shell_.on_destroy();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!dropped_file(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString file = dropped_file(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    shell_.open_file(file.toStdString());
}

}  // namespace kurvilo
