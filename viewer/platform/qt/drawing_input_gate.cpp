// The keyboard pump of a long drawing. Events are caught at the window level, before Qt routes
// them to widgets, so that menus, buttons and shortcuts cannot run a command in the middle of
// a drawing that reads the open log.
#include "platform/qt/drawing_input_gate.h"

#include "platform/qt/held_input.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace kurvilo {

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
    if (is_held_input(event->type())) {
        held_.emplace_back(watched, event->clone());
        return true;
    }
    return false;
}

}  // namespace kurvilo
