// The box that shows what a converter printed: its excerpt in a read-only text field with
// scroll bars and an OK button, never larger than most of the screen it opens on.
#pragma once

#include <QString>

class QWidget;

namespace kurvilo {

// Shows the box modally; returns when OK or the close box was pressed.
void exec_converter_output_box(QWidget* owner, const QString& title, const QString& excerpt);

}  // namespace kurvilo
