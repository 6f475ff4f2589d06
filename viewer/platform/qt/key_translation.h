// Qt key events as the window procedure's key-down and character messages.
#pragma once

class QKeyEvent;

namespace kurvilo {

class Shell;

// Hands a key press to the shell: the key-down message for the keys it knows, then one
// character message per character the press typed (none while Alt alone is held, which
// types menu mnemonics instead). False when the press was neither, so that Qt may use it
// (the menu key then asks for the context menu).
bool deliver_key_press(Shell& shell, const QKeyEvent& event);

}  // namespace kurvilo
