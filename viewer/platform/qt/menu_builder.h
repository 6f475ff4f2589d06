// Qt menus built from the shell's menu tables; every action carries its command number.
#pragma once

#include "shell/menus.h"

class QAction;
class QMenu;
class QMenuBar;

namespace kurvilo {

void fill_menu(QMenu& menu, const PopupMenu& table);
void fill_menu_bar(QMenuBar& bar);
// The command number an action of these menus sends; 0 for none.
int command_of(const QAction* action);

}  // namespace kurvilo
