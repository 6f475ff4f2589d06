// Builds the menu bar and the context menus from the tables; accelerator ampersands mean
// the same to Qt as to the tables.
#include "platform/qt/menu_builder.h"

#include <QMenu>
#include <QMenuBar>

namespace kurvilo {

namespace {

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

void fill_menu(QMenu& menu, const PopupMenu& table) {
    menu.setTitle(text_of(table.title));
    for (const MenuItem& item : table.items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(text_of(item.text));
        action->setData(static_cast<int>(item.command));
    }
}

void fill_menu_bar(QMenuBar& bar) {
    for (const PopupMenu& table : main_menu_bar) {
        auto* menu = new QMenu(&bar);
        fill_menu(*menu, table);
        bar.addMenu(menu);
    }
}

int command_of(const QAction* action) {
    return action == nullptr || action->isSeparator() ? 0 : action->data().toInt();
}

}  // namespace kurvilo
