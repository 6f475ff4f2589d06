// The arrow buttons with their 14 x 14 arrow images from the resources; the caption stays as
// the accessible name, since the image replaces it on screen.
#include "platform/qt/arrow_buttons.h"

#include "shell/commands.h"

#include <QIcon>
#include <QToolButton>

namespace kurvilo {

namespace {

struct ArrowButtonLook {
    Command command;
    const char* caption;
    const char* image;
};

constexpr ArrowButtonLook arrow_button_looks[] = {
    {Command::scroll_up, "^", ":/arrow_up.png"},
    {Command::scroll_down, "v", ":/arrow_down.png"},
    {Command::scroll_left, "<", ":/arrow_left.png"},
    {Command::scroll_right, ">", ":/arrow_right.png"},
};

}  // namespace

std::map<int, QAbstractButton*> create_arrow_buttons(QWidget* parent, const std::function<void(int)>& on_command) {
    std::map<int, QAbstractButton*> buttons;
    for (const ArrowButtonLook& look : arrow_button_looks) {
        auto* button = new QToolButton(parent);
        const int command = static_cast<int>(look.command);
        button->setObjectName(QStringLiteral("arrow_%1").arg(command));
        button->setAccessibleName(QString::fromLatin1(look.caption));
        button->setIcon(QIcon(QString::fromLatin1(look.image)));
        button->setIconSize(QSize(14, 14));
        button->setFixedSize(20, 20);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QToolButton::clicked, parent, [on_command, command] { on_command(command); });
        buttons[command] = button;
    }
    return buttons;
}

}  // namespace kurvilo
