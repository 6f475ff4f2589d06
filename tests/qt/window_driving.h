// Driving the real main window from a test: finding a menu command's action and answering the
// next file dialog as a user would.
#pragma once

#include "platform/qt/menu_builder.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <string>

namespace kurvilo::test {

inline QAction* menu_action(QMenuBar& bar, int command) {
    for (QAction* menu : bar.actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (command_of(action) == command) return action;
        }
    }
    return nullptr;
}

// Answers the next file dialog with path (accepted as if its button were pressed).
inline void choose_in_next_file_dialog(const std::string& path) {
    QTimer::singleShot(10, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return choose_in_next_file_dialog(path);
        // Typed, as selectFile waits for the folder's listing, which may come later.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept();
    });
}

}  // namespace kurvilo::test
