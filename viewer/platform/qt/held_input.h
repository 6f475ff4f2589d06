// The user input that waits while the window is busy (a drawing, a long opening): the pointer,
// the wheel, touch, tablets, context menus, close requests and shortcuts. Keys and drops are
// each holder's own.
#pragma once

#include <QEvent>

namespace kurvilo {

inline bool is_held_input(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Close:
    case QEvent::Shortcut:
        return true;
    default:
        return false;
    }
}

}  // namespace kurvilo
