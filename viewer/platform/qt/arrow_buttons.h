// The four 20 x 20 arrow buttons near the chart's lower left corner; each sends its command.
#pragma once

#include <QAbstractButton>

#include <functional>
#include <map>

class QWidget;

namespace kurvilo {

// Creates the buttons as children of parent, keyed by command number. They never take the
// keyboard focus, so keys keep going to the chart after a click.
std::map<int, QAbstractButton*> create_arrow_buttons(QWidget* parent, const std::function<void(int)>& on_command);

}  // namespace kurvilo
