// Qt menus built from the shell's menu tables; every action carries its command number.
#pragma once

#include "shell/menus.h"
#include "shell/recent_logs.h"

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace kurvilo {

// Asked each time "&Zuletzt geöffnet" opens.
using RecentLogsSource = std::function<std::vector<RecentLog>()>;
// Asked each time a menu with an option opens: whether the option's command has it on.
using OptionSource = std::function<bool(Command)>;

void fill_menu(QMenu& menu, const PopupMenu& table, const RecentLogsSource& recent_logs = {},
               const OptionSource& option_on = {});
void fill_menu_bar(QMenuBar& bar, const RecentLogsSource& recent_logs, const OptionSource& option_on);
// The command number an action of these menus sends; 0 for none.
int command_of(const QAction* action);

}  // namespace kurvilo
