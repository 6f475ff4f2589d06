// Qt key events as the window procedure's key-down and character messages.
#pragma once

class QKeyEvent;

namespace kurvilo {

class Shell;

// Hands a key press to the shell: the key-down message for the keys it knows, then one
// character message per character the press typed (none while Alt alone is held, which
// types menu mnemonics instead).
void deliver_key_press(Shell& shell, const QKeyEvent& event);

}  // namespace kurvilo
