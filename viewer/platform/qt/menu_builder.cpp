// Builds the menu bar and the context menus from the tables; accelerator ampersands mean
// the same to Qt as to the tables.
#include "platform/qt/menu_builder.h"

#include <QMenu>
#include <QMenuBar>

namespace kurvilo {

namespace {

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The recent logs as they are when the menu opens; a file that is gone is greyed.
void fill_recent_logs(QMenu& menu, const RecentLogsSource& recent_logs) {
    menu.clear();
    const std::vector<RecentLog> logs = recent_logs ? recent_logs() : std::vector<RecentLog>{};
    for (std::size_t i = 0; i < logs.size(); ++i) {
        QAction* action = menu.addAction(text_of(recent_log_menu_text(i, logs[i].path)));
        action->setData(recent_log_first_command + static_cast<int>(i));
        action->setEnabled(logs[i].exists);
    }
    if (logs.empty()) menu.addAction(QStringLiteral("(leer)"))->setEnabled(false);
}

void add_recent_logs_menu(QMenu& menu, std::string_view title, const RecentLogsSource& recent_logs) {
    QMenu* recent = menu.addMenu(text_of(title));
    fill_recent_logs(*recent, recent_logs);
    QObject::connect(recent, &QMenu::aboutToShow, recent,
                     [recent, recent_logs] { fill_recent_logs(*recent, recent_logs); });
}

}  // namespace

void fill_menu(QMenu& menu, const PopupMenu& table, const RecentLogsSource& recent_logs,
               const OptionSource& option_on) {
    menu.setTitle(text_of(table.title));
    for (const MenuItem& item : table.items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        if (item.recent_logs) {
            add_recent_logs_menu(menu, item.text, recent_logs);
            continue;
        }
        QAction* action = menu.addAction(text_of(item.text));
        action->setData(static_cast<int>(item.command));
        if (!item.check_mark) continue;
        // The shell owns the option; the mark is read from it whenever the menu opens, so a key,
        // loaded settings or a reopened log can never leave it stale.
        action->setCheckable(true);
        const auto show_state = [action, option_on, command = item.command] {
            action->setChecked(option_on && option_on(command));
        };
        show_state();
        QObject::connect(&menu, &QMenu::aboutToShow, action, show_state);
    }
}

void fill_menu_bar(QMenuBar& bar, const RecentLogsSource& recent_logs, const OptionSource& option_on) {
    for (const PopupMenu& table : main_menu_bar) {
        auto* menu = new QMenu(&bar);
        fill_menu(*menu, table, recent_logs, option_on);
        bar.addMenu(menu);
    }
}

int command_of(const QAction* action) {
    return action == nullptr || action->isSeparator() ? 0 : action->data().toInt();
}

}  // namespace kurvilo
