// The keyboard pump of a long drawing. Events are caught at the window level, before Qt routes
// them to widgets, so that menus, buttons and shortcuts cannot run a command in the middle of
// a drawing that reads the open log.
#include "platform/qt/drawing_input_gate.h"

#include "platform/qt/held_input.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QDir>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kurvilo {

namespace {

// A drag over the window is answered at once, as the window answers it (a local file is
// welcome); the drop's path is kept for the end of the drawing.
bool take_drag_event(QEvent* event, QString& dropped) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dropped_file(drag->mimeData()).isEmpty()) {
            drag->ignore();
        } else {
            drag->acceptProposedAction();
        }
        return true;
    }
    case QEvent::DragLeave: return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = dropped_file(drop->mimeData());
        if (file.isEmpty()) {
            drop->ignore();
        } else {
            dropped = file;
            drop->acceptProposedAction();
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace

QString dropped_file(const QMimeData* data) {
    if (data == nullptr) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return QDir::toNativeSeparators(url.toLocalFile());
    return {};
}

DrawingInputGate::DrawingInputGate(std::function<void(const QKeyEvent&)> on_key_press)
    : on_key_press_(std::move(on_key_press)) {}

void DrawingInputGate::begin(QWindow* main_window) {
    main_window_ = main_window;
    windows_.clear();
    for (QWindow* window : QGuiApplication::topLevelWindows()) windows_.emplace_back(window);
    active_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void DrawingInputGate::end() {
    QCoreApplication::instance()->removeEventFilter(this);
    active_ = false;
    for (auto& [receiver, event] : held_) {
        if (receiver) QCoreApplication::postEvent(receiver, event.release());
    }
    held_.clear();
}

bool DrawingInputGate::pump() {
    key_pressed_ = false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return key_pressed_;
}

bool DrawingInputGate::held_window(const QObject* watched) const {
    return std::any_of(windows_.begin(), windows_.end(),
                       [watched](const QPointer<QWindow>& window) { return window == watched; });
}

bool DrawingInputGate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepted: no menu mnemonic or shortcut fires; the key arrives as a key press.
        if (watched->isWidgetType() && held_window(static_cast<QWidget*>(watched)->window()->windowHandle())) {
            event->accept();
            return true;
        }
        return false;
    }
    if (!held_window(watched)) return false;
    if (event->type() == QEvent::KeyPress && watched == main_window_) {
        key_pressed_ = true;
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The menu key's own action is the context menu, which must wait for the drawing's end.
        if (key->key() == Qt::Key_Menu) {
            held_.emplace_back(watched, event->clone());
        } else {
            on_key_press_(*key);
        }
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (watched != main_window_) held_.emplace_back(watched, event->clone());
        return true;
    }
    if (take_drag_event(event, dropped_)) return true;
    if (is_held_input(event->type())) {
        held_.emplace_back(watched, event->clone());
        return true;
    }
    return false;
}

}  // namespace kurvilo
